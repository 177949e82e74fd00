// The console control handler runs on a thread the system starts for each event. Ctrl+C and
// Ctrl+Break are handled and the program goes on to end the run; for a closed console, a logoff or a
// shutdown the system ends the process once the handler returns (after at most about 5 s for a closed
// console), so the handler waits there until the report is on disk.

#include <windows.h>

#include <atomic>
#include <functional>
#include <mutex>

#include "cli/Interruption.h"

namespace ondravel {

namespace {

// Below the system's 5 s for a closed console, so the process still ends by our exit code's path.
constexpr DWORD ReportWaitMs = 4500;

int ExitCodeOf(DWORD event) {
    switch (event) {
        case CTRL_CLOSE_EVENT:
            return ExitHangUp;
        case CTRL_LOGOFF_EVENT:
        case CTRL_SHUTDOWN_EVENT:
            return ExitTerminated;
        default:
            return ExitInterrupted;
    }
}

// The console's handler is a plain function, so what it needs lives here, for the one watch the
// command-line program makes; `guard` keeps a handler from calling a watch that is going away.
struct ConsoleEvents {
    std::mutex guard;
    bool active = false;
    std::function<void()> interrupt;
    std::atomic<int> code{0};
    HANDLE reportWritten = nullptr;  // manual-reset event, kept for the process's life
};
ConsoleEvents Events;

BOOL WINAPI OnConsoleEvent(DWORD event) {
    {
        const std::lock_guard<std::mutex> lock(Events.guard);
        if (!Events.active) {
            return FALSE;  // the system's own handling: the process ends
        }
        int none = 0;
        if (Events.code.compare_exchange_strong(none, ExitCodeOf(event))) {
            Events.interrupt();
        }
    }
    if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT) {
        WaitForSingleObject(Events.reportWritten, ReportWaitMs);
    }
    return TRUE;
}

}  // namespace

struct InterruptionWatch::Impl {};

InterruptionWatch::InterruptionWatch(std::function<void()> interrupt) : impl_(std::make_unique<Impl>()) {
    {
        const std::lock_guard<std::mutex> lock(Events.guard);
        Events.interrupt = std::move(interrupt);
        Events.code.store(0);
        if (Events.reportWritten == nullptr) {
            Events.reportWritten = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        }
        ResetEvent(Events.reportWritten);
        Events.active = true;
    }
    SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
}

// A handler still waiting gets its event; later ones find no watch.
InterruptionWatch::~InterruptionWatch() {
    SetEvent(Events.reportWritten);
    const std::lock_guard<std::mutex> lock(Events.guard);
    Events.active = false;
    Events.interrupt = nullptr;
}

int InterruptionWatch::ExitCode() const {
    return Events.code.load();
}

void InterruptionWatch::ReportWritten() {
    SetEvent(Events.reportWritten);
}

}  // namespace ondravel
