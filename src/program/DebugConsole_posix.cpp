#include "program/DebugConsole.h"

namespace ondravel {

// Standard output is the terminal the program was started from, if any: there is nothing to open.
bool OpenDebugConsole() {
    return true;
}

void CloseDebugConsole() {}

}  // namespace ondravel
