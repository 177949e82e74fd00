#pragma once
// ondravel-cli --fleet FILE [--jobs N] [--out DIR] [--yes]: every site of the fleet file downloaded
// into DIR/<site>/, a live table on a terminal, the summary on standard output and in
// DIR/fleet-report.csv. Exit 0 when every site succeeded, 1 when any failed, 2 for a bad command line
// or fleet file (nothing contacted), 3 when another copy runs.

#include <string>

#include "fleet/FleetRun.h"

// True when the arguments ask for a fleet run.
bool IsFleetCommand(int argc, char** argv);

struct FleetCommandLine {
    std::string FleetFile;
    FleetOptions Options;
};

// False with the reason in `error`.
bool ParseFleetCommandLine(int argc, char** argv, FleetCommandLine* command, std::string* error);

// The whole fleet run; returns the exit code.
int RunFleetCommand(int argc, char** argv);
