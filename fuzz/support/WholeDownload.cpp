#include "WholeDownload.h"

#include <cstdio>

#include "DownloadChecks.h"
#include "FuzzWire.h"
#include "MemoryFiles.h"
#include "RenewContext.h"
#include "ScratchFolder.h"
#include "base/Trace.h"

namespace ondravel {

void RunWholeDownload(const FuzzedFamily& family, const DownloadChoices& choices, bool maxSpeed, bool serial,
                      bool paced, AnswerSource& source, FuzzUi& ui) {
    static Trace trace(std::string(), false);  // the download's own, kept off
    static DownloadContext context(trace);     // 85 kB of record buffer: not on the stack
    // The download's output folder check needs a real folder, which stays empty: the files are kept
    // in memory under its name.
    static MemoryFiles files(EmptyScratchFolder());
    files.Clear();
    RenewContext(context, trace);
    context.Files = &files;
    context.Choices = choices;
    FuzzWire wire(source, family.expectedLength, paced);
    wire.Attach(context, serial);
    context.Link.MaxSpeed = maxSpeed;
    char baseName[BaseNameSize] = {};
    std::snprintf(baseName, sizeof baseName, "%s/%s", files.Folder().c_str(), family.fileTemplate);

    const DownloadOutcome outcome =
        serial ? family.serial(context, ui, baseName) : family.network(context, ui, baseName);
    CheckDownloadEnded(outcome, context, ui, files, family.crLfText);
    // Its lists and texts are freed within the run: libFuzzer runs an input again to look for leaks
    // whenever the run ends holding more allocations than it began with.
    RenewContext(context, trace);
}

}  // namespace ondravel
