#include "DownloadChecks.h"

#include <cstdlib>

namespace ondravel {

void CheckDownloadEnded(DownloadOutcome outcome, const DownloadContext& context, const FuzzUi& ui,
                        const MemoryFiles& files, bool crLfText) {
    if (outcome == DownloadOutcome::BadInput) {
        std::abort();  // the harness's port text, address and name are valid
    }
    // A failure always says what failed. (A link not opened may say nothing: the KAZUR serial link
    // opens by agreeing a speed with the UPS, which the answers can refuse.)
    if (outcome == DownloadOutcome::Failed && (ui.boxes.empty() || ui.boxes.back().empty())) {
        std::abort();
    }
    if (ui.openWindows != 0) {
        std::abort();
    }
    files.CheckEnded(context, crLfText);
}

}  // namespace ondravel
