// The console of a debug run on Windows. A window program starts without one; a new console is made
// and standard output bound to it. It is opened in binary mode, because the trace's texts reach the
// console as they are ("\n\r" included), without a carriage return added before each line feed.

#include <windows.h>

#include <cstdio>

#include "program/DebugConsole.h"

namespace ondravel {

bool OpenDebugConsole() {
    if (!AllocConsole()) {
        return false;
    }
    // The trace is UTF-8, names included; the console is the program's own, so its code page is set
    // without being given back.
    SetConsoleOutputCP(CP_UTF8);
    return std::freopen("CONOUT$", "wb", stdout) != nullptr;
}

void CloseDebugConsole() {
    std::fflush(stdout);
    FreeConsole();
}

}  // namespace ondravel
