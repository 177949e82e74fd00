#include "VorneHarness.h"

#include <cstdio>

#include "AnswerLengths.h"
#include "DownloadChecks.h"
#include "FuzzWire.h"
#include "MemoryFiles.h"
#include "RenewContext.h"
#include "ScratchFolder.h"
#include "app/DownloadContext.h"
#include "app/Trace.h"
#include "vorne/VorneDownload.h"

namespace ondravel {

void RunVorneDownload(uint8_t choices, AnswerSource& source, FuzzUi& ui) {
    static Trace trace(std::string(), false);  // the download's own, kept off
    static DownloadContext context(trace);     // 85 kB of record buffer: not on the stack
    // The download's output folder check needs a real folder, which stays empty: the files are kept
    // in memory under its name.
    static MemoryFiles files(EmptyScratchFolder());
    files.Clear();
    RenewContext(context, trace);
    context.Files = &files;
    context.Choices.DataVorne = (choices & VorneHistoryBit) != 0;
    context.Choices.MemoryVorne = (choices & VorneMemoryBit) != 0;
    const bool serial = (choices & VorneSerialBit) != 0;
    FuzzWire wire(source, VorneExpectedLength, (choices & VornePacedBit) != 0);
    wire.Attach(context, serial);
    char baseName[BaseNameSize] = {};
    std::snprintf(baseName, sizeof baseName, "%s/(QTV)_200101_10h20m30", files.Folder().c_str());

    const DownloadOutcome outcome =
        serial ? DownloadVorneSerial(context, ui, baseName) : DownloadVorneNetwork(context, ui, baseName);
    CheckDownloadEnded(outcome, context, ui, files, false);
    // Its lists and texts are freed within the run: libFuzzer runs an input again to look for leaks
    // whenever the run ends holding more allocations than it began with.
    RenewContext(context, trace);
}

}  // namespace ondravel
