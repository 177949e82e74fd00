#pragma once
// What every whole download run by a fuzz target must have kept to, whatever the answers: checked after
// the download returned, aborting (a finding) when it did not.

#include "FuzzUi.h"
#include "app/DownloadContext.h"

namespace ondravel {

// The download's port text, address and name were taken as valid; a failure showed a box saying what
// failed; no progress window was left open; every file written lies inside the scratch folder.
void CheckDownloadEnded(DownloadOutcome outcome, const DownloadContext& context, const FuzzUi& ui);

}  // namespace ondravel
