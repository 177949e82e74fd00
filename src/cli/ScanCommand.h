#pragma once
// ondravel-cli --scan: identifies what answers on every serial port present and on every adapter
// named, and prints the table (or the JSON) of it; --write-fleet also writes the fleet file of the
// UPSs found. Returns the exit code: 0 a UPS found, 1 none (or the fleet file not written), 2 a bad
// target or target file, 3 another copy holds the program's guard alone, 4 the fleet file exists and
// --yes was not given, or the interruption's code.

#include "cli/CliOptions.h"

namespace ondravel {

int RunScanCommand(const CliOptions& command);

}  // namespace ondravel
