#include <windows.h>

#include <atomic>

#include "win32/ConsoleClose.h"

namespace ondravel {

namespace {

std::atomic<HWND> closingDialog{nullptr};
HANDLE closedEvent = nullptr;

// The system ends the process some 5 s after a console close whatever the handler does; the wait
// stays below that.
constexpr DWORD ConsoleCloseWaitMs = 4500;

BOOL WINAPI OnConsoleControl(DWORD event) {
    HWND dialog = closingDialog.load();
    if (dialog == nullptr) {
        return FALSE;
    }
    PostMessageW(dialog, WM_CLOSE, 0, 0);
    switch (event) {
        case CTRL_CLOSE_EVENT:
        case CTRL_LOGOFF_EVENT:
        case CTRL_SHUTDOWN_EVENT:
            // The process ends when this handler returns: not before the settings are stored.
            WaitForSingleObject(closedEvent, ConsoleCloseWaitMs);
            return TRUE;
        default:
            return TRUE;  // Ctrl+C, Ctrl+Break: handled, the dialog's closing ends the program
    }
}

}  // namespace

void CloseDialogWithConsole(WindowHandle dialog) {
    if (closedEvent == nullptr) {
        closedEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    }
    closingDialog = dialog;
    SetConsoleCtrlHandler(OnConsoleControl, TRUE);
}

void DialogClosed() {
    closingDialog = nullptr;
    if (closedEvent != nullptr) {
        SetEvent(closedEvent);
    }
}

void SettingsStored() {
    if (closedEvent != nullptr) {
        SetEvent(closedEvent);
    }
}

}  // namespace ondravel
