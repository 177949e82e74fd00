#pragma once
// The closing line of a download on a terminal: how many files, how many bytes came from the UPS and
// how long it took, as in "3 files, 12417 bytes received in 4.2 s".

#include <cstddef>
#include <cstdint>
#include <string>

namespace ondravel {

std::string DownloadSummaryLine(size_t files, int64_t bytesReceived, double seconds);

}  // namespace ondravel
