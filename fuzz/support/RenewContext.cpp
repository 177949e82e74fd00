/*
 * Rebuilds a context in its own storage, destroying it first so its lists do not leak.
 */
#include "RenewContext.h"

#include <new>

#include "download/DownloadContext.h"

namespace ondravel {

void RenewContext(DownloadContext& context, Trace& trace, DownloadEnvironment& environment) {
    context.~DownloadContext();
    new (&context) DownloadContext(trace, environment);
}

}  // namespace ondravel
