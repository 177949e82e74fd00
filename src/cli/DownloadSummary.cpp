#include "cli/DownloadSummary.h"

#include "app/Format.h"

std::string DownloadSummaryLine(size_t files, int64_t bytesReceived, double seconds) {
    return Format("%zu %s, %lld %s received in %.1f s", files, files == 1 ? "file" : "files",
                  static_cast<long long>(bytesReceived), bytesReceived == 1 ? "byte" : "bytes",
                  seconds < 0 ? 0.0 : seconds);
}
