// The window program on Windows: one download from a UPS, chosen in the download dialog.

#include "app/CommandLine.h"
#include "win32/WindowStartup.h"

int main(int argc, char** argv) {
    return RunWindowProgram(IsDebugArgument(argc, argv));
}
