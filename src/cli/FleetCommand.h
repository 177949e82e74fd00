#pragma once
// ondravel-cli --fleet FILE [--jobs N] [--out DIR] [--yes]: every site of the fleet file downloaded
// into DIR/<site>/, a live table on a terminal, the summary on standard output and in
// DIR/fleet-report.csv. Exit 0 when every site succeeded, 1 when any failed, 2 for a bad command line
// or fleet file (nothing contacted), 3 when another copy runs.

#include "cli/CliOptions.h"

namespace ondravel {

// The whole fleet run of the parsed command line (CliCommand::Fleet); returns the exit code.
int RunFleetCommand(const CliOptions& command);

}  // namespace ondravel
