#include "vorne/VorneMemoryStep.h"

#include <algorithm>
#include <cstring>

#include "app/DownloadContext.h"
#include "app/Progress.h"
#include "vorne/VorneHistory.h"
#include "vorne/VorneMemoryCommon.h"

namespace {

const char* const MemoryCaption = "Memory records downloading";
constexpr int MemoryProgressSteps = 35;  // the opening step and one per block

bool WasWritten(const DownloadContext& context, const char* path) {
    return std::find(context.FilesWritten.begin(), context.FilesWritten.end(), path) !=
           context.FilesWritten.end();
}

}  // namespace

int RunVorneMemoryStep(DownloadContext& context, Progress& progress, const char* baseName,
                       MemoryDumpOperation newDump, MemoryDumpOperation oldDump, bool* writeFailed) {
    std::memset(context.RecordBuffer, 0, VorneHistorySlots * RecordSlotSize);
    SetVorneOutputName(context, baseName, ".ram");
    progress.Open(MemoryCaption, MemoryProgressSteps);
    progress.Step(MemoryProgressText);
    int result = newDump();
    if (result != 0) {
        result = oldDump();
    }
    progress.Release();
    // A successful dump has reached the file unless AppendRecords failed.
    if (result == 0 && !WasWritten(context, context.OutputFileName)) {
        *writeFailed = true;
    }
    return result;
}
