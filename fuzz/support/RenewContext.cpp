#include "RenewContext.h"

#include <new>

#include "download/DownloadContext.h"

namespace ondravel {

void RenewContext(DownloadContext& context, Trace& trace) {
    context.~DownloadContext();
    new (&context) DownloadContext(trace);
}

}  // namespace ondravel
