#pragma once
// One download from the command line: the download session with the options' name, link, family and
// choices, and how it ended turned into the program's exit code.

#include <cstdio>

#include "cli/CliOptions.h"
#include "cli/TerminalUi.h"
#include "download/DownloadContext.h"

namespace ondravel {

// The base-name template when --name is not given: the family's template in the current folder.
std::string DefaultCliName(UpsFamily family);

// Runs one download; lines that no box covers (the adapter not reached, a port that cannot be used)
// go to `err`. Returns one of the exit codes of CliExitCodes.h.
int RunCliDownload(const CliOptions& options, TerminalUi& ui, DownloadContext& context, std::FILE* err);

}  // namespace ondravel
