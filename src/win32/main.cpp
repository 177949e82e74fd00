// The window program on Windows: one download from a UPS, chosen in the download dialog.

#include "program/CommandLine.h"
#include "program/ProgramArguments.h"
#include "win32/WindowStartup.h"

using namespace ondravel;

int main(int argc, char** argv) {
    ProgramArguments arguments(argc, argv);
    return RunWindowProgram(IsDebugArgument(arguments.Count(), arguments.Values()));
}
