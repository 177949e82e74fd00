// The window program: one download from a UPS, chosen in the download dialog.

#include <cstdlib>

#include "gui/OndravelApplication.h"
#include "gui/ScreenshotMode.h"
#include "gui/WindowStartup.h"
#include "program/CommandLine.h"

using namespace ondravel;

int main(int argc, char** argv) {
    // Judged before the application object takes its own options out of the argument list.
    const bool debugArgument = IsDebugArgument(argc, argv);
    OndravelApplication application(argc, argv);
    application.setQuitOnLastWindowClosed(false);  // the main dialog's closing ends the program

    if (const char* folder = std::getenv(ScreenshotFolderVariable)) {
        return SaveScreenshots(folder);
    }
    return RunWindowProgram(debugArgument, MakeMainDialog);
}
