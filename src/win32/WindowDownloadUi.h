#pragma once
// The window program's side of a download that runs on a worker thread. Every box, question and
// progress call is posted to the dialog's window as a message and carried out there, on the GUI
// thread, by CarryOut; the worker waits on an event until it has been. The GUI thread itself never
// waits for the worker. Called on the GUI thread, a call is carried out at once.

#include <atomic>
#include <mutex>
#include <string>

#include "download/DownloadUi.h"
#include "win32/WindowLook.h"

namespace ondravel {

class TFormProgress;

// The message that carries a call to the dialog's window; its lParam is for CarryOut.
extern const unsigned DownloadUiCallMessage;

class WindowDownloadUi : public DownloadUi {
  public:
    // To be made on the GUI thread. `dialog`: the window the calls are posted to and that owns the
    // progress window.
    WindowDownloadUi(WindowHandle dialog, TFormProgress& progress);

    void ShowMessageBox(const char* text, const char* caption, MessageIcon icon) override;
    bool AskYesNo(const char* text, const char* caption) override;
    bool ShowProgress(ProgressChange change, const ProgressState& state) override;

    // On the GUI thread, for a DownloadUiCallMessage: carries out the call and lets its caller go on.
    void CarryOut(long long call);

    // From now on calls return at once without touching any window (questions are answered No), and a
    // call waiting for the GUI thread is let go. For a dialog that goes away; on the GUI thread.
    void Abandon();

  private:
    struct Call;
    bool Run(Call& call);
    bool Perform(const Call& call);
    bool ChangeProgressWindow(const Call& call);

    WindowHandle dialog_;
    TFormProgress& progress_;
    unsigned long guiThread_;
    std::mutex mutex_;        // one call at a time
    OwnedKernelObject done_;  // event: the posted call has been carried out
    std::atomic<bool> abandoned_{false};
};

}  // namespace ondravel
