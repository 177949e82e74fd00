#include <cstdio>

#include "app/DownloadContext.h"
#include "app/FileSystem.h"
#include "vorne/VorneDownload.h"

int AppendRecords(DownloadContext& context, int count, int size) {
    if (count < 0 || count > RecordSlots || size < 0 || size > RecordSlotSize) {
        return 3;
    }
    // Appends, creating the file when missing; a link planted under the name fails like a file that
    // cannot be opened.
    std::FILE* file = OpenForAppend(context.OutputFileName);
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
