// The stamp and ComposeFileName on arbitrary typed names and serial numbers, behind a chosen folder:
// every output file of the download stays directly inside that folder.
//
// Input: whether the serial number is used (1 byte), the time (6 bytes), the identification bytes
// 7..22 (16 bytes), then the name typed after the folder (no folder separator: the folder is chosen
// in the file dialog).

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "download/DownloadContext.h"
#include "download/FileNaming.h"
#include "kazur/KazurFiles.h"
#include "support/ScratchFolder.h"
#include "vorne/VorneFiles.h"

using namespace ondravel;

namespace {

constexpr size_t HeaderSize = 23;
const char* const Extensions[] = {".khd", ".khe", ".kcf", ".vhe", ".vhd", ".vcd", ".his", ".ram"};

// A local time as the system gives it: every field in its range.
std::tm TimeOf(const uint8_t* p) {
    std::tm now{};
    now.tm_year = 70 + p[0] * 4;
    now.tm_mon = p[1] % 12;
    now.tm_mday = 1 + p[2] % 31;
    now.tm_hour = p[3] % 24;
    now.tm_min = p[4] % 60;
    now.tm_sec = p[5] % 61;
    return now;
}

void CheckInside(const char* baseName) {
    if (std::strlen(baseName) >= BaseNameSize) {
        std::abort();
    }
    for (const char* extension : Extensions) {
        if (!IsInsideScratchFolder(std::string(baseName) + extension)) {
            std::abort();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < HeaderSize) {
        return 0;
    }
    const std::string typed(reinterpret_cast<const char*>(data + HeaderSize), size - HeaderSize);
    if (typed.find('/') != std::string::npos || typed.find('\0') != std::string::npos) {
        return 0;
    }
    const std::string folder = EmptyScratchFolder();
    const FamilyFiles& files = (data[0] & 1) != 0 ? KazurFiles : VorneFiles;
    uint8_t ident[IdentRecordSize] = {};
    std::memcpy(ident + 7, data + 7, 16);

    const std::string stamped = StampBaseName(folder + "/" + typed, TimeOf(data + 1));
    char baseName[BaseNameSize] = {};
    std::memcpy(baseName, stamped.c_str(), std::min(stamped.size() + 1, sizeof baseName));
    baseName[BaseNameSize - 1] = '\0';
    BaseNameFits(baseName, files);
    ComposeFileName(baseName, ident, files);
    CheckInside(baseName);
    return 0;
}
