#pragma once
// What every whole download run by a fuzz target must have kept to, whatever the answers: checked after
// the download returned, aborting (a finding) when it did not.

#include "FuzzUi.h"
#include "MemoryFiles.h"
#include "download/DownloadContext.h"

namespace ondravel {

// The download's port text, address and name were taken as valid; a failure showed a box saying what
// failed; no progress window was left open; its files, all inside the store's folder, were closed and
// are those the context lists (MemoryFiles::CheckEnded; `crLfText`: KAZUR text files).
void CheckDownloadEnded(DownloadOutcome outcome, const DownloadContext& context, const FuzzUi& ui,
                        const MemoryFiles& files, bool crLfText);

}  // namespace ondravel
