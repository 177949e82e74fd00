/*
 * Runs the memory step: clears the record buffer, names the output file, opens the progress window
 * and runs one or both dumps. The order matters, as the dumps fill that buffer and step that
 * window.
 */
#include "vorne/VorneMemoryStep.h"

#include <cstring>

#include "download/DownloadContext.h"
#include "download/Progress.h"
#include "vorne/VorneFiles.h"
#include "vorne/VorneHistory.h"
#include "vorne/VorneMemoryCommon.h"
#include "vorne/VorneMemoryDump.h"

namespace ondravel {

namespace {

const char* const MemoryCaption = "Memory records downloading";
constexpr int MemoryProgressSteps = 35;  // the opening step and one per block

}  // namespace

MemoryDumpResult RunVorneMemoryStep(DownloadContext& context, Progress& progress, const char* baseName,
                                    MemoryDumpOperation newDump, MemoryDumpOperation oldDump) {
    std::memset(context.RecordBuffer, 0, VorneHistorySlots * RecordSlotSize);
    SetVorneOutputName(context, baseName, MemoryExtension);
    progress.Open(MemoryCaption, MemoryProgressSteps);
    progress.Step(MemoryProgressText);
    MemoryDumpResult result = newDump();
    // NotWritten is passed on like Written; only Failed leads to the old protocol.
    if (result == MemoryDumpResult::Failed) {
        result = oldDump();
    }
    // The old dump may already have released the window after its own failure box.
    progress.Release();
    return result;
}

}  // namespace ondravel
