#include "KazurHarness.h"

#include <cstdio>

#include "AnswerLengths.h"
#include "DownloadChecks.h"
#include "FuzzWire.h"
#include "MemoryFiles.h"
#include "RenewContext.h"
#include "ScratchFolder.h"
#include "app/DownloadContext.h"
#include "app/Trace.h"
#include "kazur/KazurDownload.h"

namespace ondravel {

void RunKazurDownload(uint8_t choices, AnswerSource& source, FuzzUi& ui) {
    static Trace trace(std::string(), false);  // the download's own, kept off
    static DownloadContext context(trace);     // 85 kB of record buffer: not on the stack
    // The download's output folder check needs a real folder, which stays empty: the files are kept
    // in memory under its name.
    static MemoryFiles files(EmptyScratchFolder());
    files.Clear();
    RenewContext(context, trace);
    context.Files = &files;
    context.Choices.Event = (choices & KazurEventBit) != 0;
    context.Choices.Data = (choices & KazurDataBit) != 0;
    context.Choices.Config = (choices & KazurConfigBit) != 0;
    context.Choices.MaxSpeed = (choices & KazurMaxSpeedBit) != 0;
    const bool serial = (choices & KazurSerialBit) != 0;
    FuzzWire wire(source, KazurExpectedLength, (choices & KazurPacedBit) != 0);
    wire.Attach(context, serial);
    char baseName[BaseNameSize] = {};
    std::snprintf(baseName, sizeof baseName, "%s/(SN)_200101_10h20m30", files.Folder().c_str());

    const DownloadOutcome outcome =
        serial ? DownloadKazurSerial(context, ui, baseName) : DownloadKazurNetwork(context, ui, baseName);
    CheckDownloadEnded(outcome, context, ui, files, true);
    // Its lists and texts are freed within the run: libFuzzer runs an input again to look for leaks
    // whenever the run ends holding more allocations than it began with.
    RenewContext(context, trace);
}

}  // namespace ondravel
