#pragma once
// "Find UPS...": a small modal window over the download dialog that identifies, one after the other on
// a thread of its own, every line the form's finder gives it (the serial ports present, the adapter
// typed in the dialog), shows each line's result as it comes, and lets the user pick one that answered
// (Enter, "Use" or a double click). Cancel (Escape) stops the identification, and closes the window once
// nothing runs. It changes nothing in the dialog: the caller reads the picked line.

#include <chrono>
#include <mutex>
#include <utility>
#include <vector>

#include "base/CancelFlag.h"
#include "form/FoundUps.h"
#include "win32/JoiningThread.h"
#include "win32/Pinned.h"
#include "win32/WindowLook.h"

namespace ondravel {

class DownloadEnvironment;

class FindUpsWindow {
  public:
    // Opens no serial port before `quietUntil`; `environment` outlives the window.
    FindUpsWindow(std::vector<FoundLine> lines, DownloadEnvironment& environment,
                  std::chrono::steady_clock::time_point quietUntil);

    // Shows the window owned by `owner` until it closes; true when a line was picked.
    bool Run(WindowHandle owner);
    const FoundLine& Picked() const { return lines_[static_cast<size_t>(picked_)]; }
    // After Run: until when a serial port it identified may still answer (a KAZUR UPS its speed
    // reset); the next opening of a port waits for it.
    std::chrono::steady_clock::time_point SerialPortQuietUntil() const { return quietUntil_; }

  private:
    friend struct FindUpsWindowProc;
    void Init();
    void Identify();
    void TakeArrived();
    void ShowLine(size_t index);
    void ShowState();
    int Current() const;
    void Use();
    void Cancel();
    void Close();

    Pinned pinned_;  // never moved: the window procedure and the thread find it by its address
    WindowHandle window_ = nullptr;
    std::vector<FoundLine> lines_;
    DownloadEnvironment& environment_;
    std::mutex mutex_;
    std::vector<std::pair<size_t, UpsIdentity>> arrived_;  // from the thread, taken on the window's
    std::chrono::steady_clock::time_point quietUntil_;     // the thread's, under mutex_, until Run ends
    int picked_ = -1;
    bool running_ = false;
    bool cancelled_ = false;
    CancelFlag cancel_;
    // Last, so joined first, before what the identification uses goes.
    JoiningThread thread_;
};

}  // namespace ondravel
