#include "WholeDownload.h"

#include <cstdio>

#include "DownloadChecks.h"
#include "FuzzWire.h"
#include "MemoryFiles.h"
#include "RenewContext.h"
#include "ScratchFolder.h"
#include "base/Trace.h"
#include "download/DownloadEnvironment.h"
#include "link/SystemEnvironment.h"

namespace ondravel {

void RunWholeDownload(const FuzzedFamily& family, const DownloadChoices& choices, bool maxSpeed, bool serial,
                      bool paced, AnswerSource& source, FuzzUi& ui) {
    static Trace trace(std::string(), false);  // the download's own, kept off
    // Between inputs the context rests on the machine's environment, which it never uses: each
    // download runs on its own wire and the files in memory.
    static SystemEnvironment resting;
    static DownloadContext context(trace, resting);  // 85 kB of record buffer: not on the stack
    // The download's output folder check needs a real folder, which stays empty: the files are kept
    // in memory under its name.
    static MemoryFiles files(EmptyScratchFolder());
    files.Clear();
    FuzzWire wire(source, family.expectedLength, paced);
    EnvironmentOf environment(wire, files);
    RenewContext(context, trace, environment);
    context.Choices = choices;
    wire.Attach(context, serial);
    context.Link.MaxSpeed = maxSpeed;
    char baseName[BaseNameSize] = {};
    std::snprintf(baseName, sizeof baseName, "%s/%s", files.Folder().c_str(), family.fileTemplate);

    const DownloadOutcome outcome =
        serial ? family.serial(context, ui, baseName) : family.network(context, ui, baseName);
    CheckDownloadEnded(outcome, context, ui, files, family.crLfText);
    // Its lists and texts are freed within the run: libFuzzer runs an input again to look for leaks
    // whenever the run ends holding more allocations than it began with. It rests again on the
    // machine's environment, not on the wire that ends here.
    RenewContext(context, trace, resting);
}

}  // namespace ondravel
