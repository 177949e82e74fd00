#pragma once

namespace ondravel {

// The window program's start and end: the single-instance guard and its box, the folders, the debug
// console and the trace's first and last lines, then the download dialog until it has closed.

// Returns the process's exit code: 0 after a run, ExitAlreadyRunning when another copy runs.
int RunWindowProgram(bool debugArgument);

}  // namespace ondravel
