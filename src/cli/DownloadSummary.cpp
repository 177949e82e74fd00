#include "cli/DownloadSummary.h"

#include "base/Format.h"

namespace ondravel {

std::string DownloadSummaryLine(size_t files, int64_t bytesReceived, double seconds) {
    // %llu rather than %zu: the Windows C library's printf, which MinGW's checks follow, has no z.
    return Format("%llu %s, %lld %s received in %.1f s", static_cast<unsigned long long>(files),
                  files == 1 ? "file" : "files", static_cast<long long>(bytesReceived),
                  bytesReceived == 1 ? "byte" : "bytes", seconds < 0 ? 0.0 : seconds);
}

}  // namespace ondravel
