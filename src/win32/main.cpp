// The window program on Windows: one download from a UPS, chosen in the download dialog.

#include "app/CommandLine.h"
#include "app/ProgramArguments.h"
#include "win32/WindowStartup.h"

using namespace ondravel;

int main(int argc, char** argv) {
    ProgramArguments arguments(argc, argv);
    return RunWindowProgram(IsDebugArgument(arguments.Count(), arguments.Values()));
}
