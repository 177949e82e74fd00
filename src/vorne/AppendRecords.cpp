#include "vorne/AppendRecords.h"

#include "download/DownloadContext.h"
#include "download/DownloadEnvironment.h"
#include "download/OutputFile.h"

namespace ondravel {

int AppendRecords(DownloadContext& context, int count, int size) {
    if (count < 0 || count > RecordSlots || size < 0 || size > RecordSlotSize) {
        return 3;
    }
    // Appends, creating the file when missing; a link planted under the name fails like a file that
    // cannot be opened.
    OutputFile file(context.OutputFileName, context.Environment().Files());
    if (!file.Good()) {
        context.NoteWriteFailure(context.OutputFileName, file.Failure());
        return 2;
    }
    for (int i = 0; i < count && file.Good(); ++i) {
        file.Write(context.RecordBuffer + i * RecordSlotSize, static_cast<size_t>(size));
    }
    if (!file.Close()) {
        context.NoteWriteFailure(context.OutputFileName, file.Failure());
        return 3;
    }
    context.NoteFileWritten(context.OutputFileName);
    return 0;
}

}  // namespace ondravel
