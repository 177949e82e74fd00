#include <cstdio>

#include "app/DownloadContext.h"
#include "vorne/VorneDownload.h"

namespace {

// Appends to the file, creating it when missing. When appending is refused, a second try may only
// create a file that does not exist ("x": exclusive), so an existing file is never emptied.
std::FILE* OpenForAppending(const char* path) {
    std::FILE* file = std::fopen(path, "a+b");
    if (file == nullptr) {
        file = std::fopen(path, "wbx");
    }
    return file;
}

}  // namespace

int AppendRecords(DownloadContext& context, int count, int size) {
    if (count < 0 || count > RecordSlots || size < 0 || size > RecordSlotSize) {
        return 3;
    }
    std::FILE* file = OpenForAppending(context.OutputFileName);
    if (file == nullptr) {
        return 2;
    }
    for (int i = 0; i < count; ++i) {
        const size_t length = static_cast<size_t>(size);
        if (std::fwrite(context.RecordBuffer + i * RecordSlotSize, 1, length, file) != length) {
            std::fclose(file);
            return 3;
        }
    }
    // Buffered bytes reach the file only here: a full disk shows up as a failed close.
    if (std::fclose(file) != 0) {
        return 3;
    }
    context.NoteFileWritten(context.OutputFileName);
    return 0;
}
