// Each KAZUR record writer on an arbitrary answer and identification record, and the two ring writers
// on arbitrary ring indexes and memory images, appending to a file in a scratch folder. A ring file
// never holds more than the ring.
//
// Input: writer (1 byte), two ring indexes (4 bytes each), then the identification record (256 bytes)
// and the answer, or the memory image.

#include <sys/stat.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/Trace.h"
#include "download/DownloadContext.h"
#include "kazur/KazurWriters.h"
#include "link/NetworkPortParameter.h"
#include "link/SystemEnvironment.h"
#include "support/ScratchFolder.h"

using namespace ondravel;

namespace {

constexpr size_t HeaderSize = 9;
constexpr long LongestNumber = 4;  // "255 "
constexpr long EventRingFileLimit = EventRecords * 8 * LongestNumber + EventRecords / 16 * 2;
constexpr long DataRingFileLimit = DataRecords * (256 * LongestNumber + 2);

int ReadInt(const uint8_t* p) {
    uint32_t value = 0;
    std::memcpy(&value, p, sizeof value);
    return static_cast<int>(value);
}

long FileSize(const char* path) {
    struct stat status {};
    return stat(path, &status) == 0 ? static_cast<long>(status.st_size) : 0;
}

// The ring writers read the image the memory reads filled in.
int WriteRing(DownloadContext& context, bool events, int start, int end, const uint8_t* data, size_t size) {
    const int offset = events ? EventImageOffset : DataImageOffset;
    const size_t room = events ? EventImageSize : DataImageSize;
    std::memcpy(context.RecordBuffer + offset, data, std::min(size, room));
    const int result = events ? WriteEventRing(context, start, end) : WriteDataRing(context, start, end);
    if (result != 0 && result != 1 && result != 2) {
        std::abort();
    }
    if (FileSize(context.OutputFileName) > (events ? EventRingFileLimit : DataRingFileLimit)) {
        std::abort();  // more records than the ring holds
    }
    return result;
}

// The record writers read the exchange's 2500-byte answer buffer, cleared behind a short answer.
void WriteRecord(DownloadContext& context, int writer, int a, const uint8_t* data, size_t size) {
    const size_t identSize = std::min(size, static_cast<size_t>(IdentRecordSize));
    std::memcpy(context.IdentRecord, data, identSize);
    static uint8_t answer[NetworkBufferSize];
    std::memset(answer, 0, sizeof answer);
    std::memcpy(answer, data + identSize, std::min(size - identSize, sizeof answer));
    const unsigned n = static_cast<unsigned>(a);
    switch (writer) {
        case 0:
            AppendBlockLine(context, answer);
            break;
        case 1:
            // Records 0..255 in the download; record 0 writes the header, 255 the sum line.
            AppendConfigRecord(context, answer, static_cast<int>(n % 256), context.IdentRecord);
            break;
        case 2:
            AppendConfigWords(context, answer, static_cast<int>(n % 4));
            break;
        case 3:
            AppendConfigText(context, answer, static_cast<int>(n % 3));
            break;
        default:
            AppendNominalData(context, answer, context.IdentRecord);
            break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < HeaderSize) {
        return 0;
    }
    static Trace trace(std::string(), false);        // the download's own, kept off
    static SystemEnvironment machine;                // the records go to real files
    static DownloadContext context(trace, machine);  // 85 kB of record buffer: not on the stack
    std::memset(context.RecordBuffer, 0, sizeof context.RecordBuffer);
    std::memset(context.IdentRecord, 0, sizeof context.IdentRecord);
    context.FilesWritten.clear();
    context.FilesNotWritten.clear();
    context.WriteFailure.clear();
    const std::string path = EmptyScratchFolder() + "/records.txt";
    std::snprintf(context.OutputFileName, sizeof context.OutputFileName, "%s", path.c_str());

    const int writer = data[0] % 7;
    const int a = ReadInt(data + 1);
    const int b = ReadInt(data + 5);
    if (writer >= 5) {
        WriteRing(context, writer == 5, a, b, data + HeaderSize, size - HeaderSize);
    } else {
        WriteRecord(context, writer, a, data + HeaderSize, size - HeaderSize);
    }
    return 0;
}
