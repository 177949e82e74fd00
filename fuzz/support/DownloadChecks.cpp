#include "DownloadChecks.h"

#include <cstdlib>

#include "ScratchFolder.h"

void CheckDownloadEnded(DownloadOutcome outcome, const DownloadContext& context, const FuzzUi& ui) {
    if (outcome == DownloadOutcome::BadInput || outcome == DownloadOutcome::LinkNotOpened) {
        std::abort();  // the harness's own choices are valid, and the in-memory link always opens
    }
    if (outcome == DownloadOutcome::Failed && (ui.boxes.empty() || ui.boxes.back().empty())) {
        std::abort();  // a failure always says what failed
    }
    if (ui.openWindows != 0) {
        std::abort();
    }
    for (const std::string& path : context.FilesWritten) {
        if (!IsInsideScratchFolder(path)) {
            std::abort();
        }
    }
}
