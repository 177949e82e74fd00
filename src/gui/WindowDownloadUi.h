#pragma once
// The window program's side of a download that runs on a worker thread: every box, question and
// progress call is carried out on the GUI thread, and the download waits until it has been. Called on
// the GUI thread itself, a call is carried out at once.

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <condition_variable>
#include <functional>
#include <mutex>

#include "download/DownloadUi.h"

namespace ondravel {

class WindowDownloadUi : public DownloadUi {
  public:
    // To be made on the GUI thread. `owner`: the window the progress windows belong to and stay above.
    explicit WindowDownloadUi(QWidget* owner = nullptr);
    ~WindowDownloadUi() override;

    void ShowMessageBox(const char* text, const char* caption, MessageIcon icon) override;
    bool AskYesNo(const char* text, const char* caption) override;
    bool ShowProgress(ProgressChange change, const ProgressState& state) override;

    // From now on calls return at once without touching any window (questions are answered No), and a
    // download waiting for the GUI thread is let go. For a window that goes away under a download.
    void Abandon();

    // True while a download's call waits for the GUI thread to carry it out. Safe on any thread.
    bool IsWaitingForGuiThread() const;

  private:
    // Runs `work` on the GUI thread and waits for it; its result, or false when it did not run
    // (abandoned). `work` owns everything it uses: an abandoned wait leaves it nothing to point into.
    bool OnGuiThread(std::function<bool()> work);

    QObject receiver_;  // lives on the GUI thread: queued calls are delivered through it
    QPointer<QWidget> owner_;
    mutable std::mutex mutex_;
    std::condition_variable done_;
    bool abandoned_ = false;
    int waiting_ = 0;  // calls of other threads inside their wait for the GUI thread
};

// Releases the open progress window, if any (destroyed once control is back in the event loop).
void ReleaseProgressWindow();

}  // namespace ondravel
