#include <windows.h>
// After windows.h, whose types it uses.
#include <commctrl.h>

#include <exception>
#include <string>

#include "app/AppGlobals.h"
#include "app/DebugConsole.h"
#include "app/Folders.h"
#include "app/PortText.h"
#include "app/SingleInstance.h"
#include "app/Trace.h"
#include "win32/DownloadDialog.h"
#include "win32/MessageBoxes.h"
#include "win32/WindowStartup.h"

namespace {

constexpr const char* ErrorCaption = "Error";

void InitControls() {
    INITCOMMONCONTROLSEX controls = {};
    controls.dwSize = sizeof controls;
    controls.dwICC = ICC_STANDARD_CLASSES | ICC_PROGRESS_CLASS;
    InitCommonControlsEx(&controls);
}

// An exception that escaped the dialog is shown once, with its message (empty for one of no known kind).
void ShowEscaped(const std::exception_ptr& escaped) {
    std::string text;
    try {
        std::rethrow_exception(escaped);
    } catch (const std::exception& error) {
        text = error.what();
    } catch (...) {
    }
    ShowMessageBox(text, ApplicationTitle, MessageIcon::Error);
}

}  // namespace

int RunWindowProgram(bool debugArgument) {
    SingleInstance instance;
    if (!instance.Acquire()) {
        ShowMessageBox(AlreadyRunningText, ErrorCaption, MessageIcon::Error);
        return ExitAlreadyRunning;
    }
    InitProgramFolder();
    InitCommonDataFolder();
    DebugMode = debugArgument;
    // This first line comes before the console exists, so it reaches only the trace file.
    SetTraceConsole(false);
    TraceText("\nAllocate console ...");
    SetTraceConsole(true);
    if (DebugMode) {
        OpenDebugConsole();
        TraceText("Debug screen\n\r");
    }
    InitControls();

    try {
        if (!RunDownloadDialog()) {
            ShowMessageBox("", ApplicationTitle, MessageIcon::Error);
        }
    } catch (...) {
        ShowEscaped(std::current_exception());
    }

    instance.Release();
    TraceText("\nFree console ...");
    if (DebugMode) {
        CloseDebugConsole();
    }
    return 0;
}
