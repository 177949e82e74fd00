#pragma once

namespace ondravel {

// The console of a debug run of the window program, which the trace writes to through standard output
// (DebugConsole_<platform>.cpp). The command-line program has its terminal already and uses neither.

// Gives the process a console for the trace: on Windows a new console window with standard output
// bound to it, as a program without one needs; on POSIX nothing, standard output stands in. False when
// no console could be had (the trace then reaches only its file).
bool OpenDebugConsole();

// Lets the console go again (Windows); nothing on POSIX.
void CloseDebugConsole();

}  // namespace ondravel
