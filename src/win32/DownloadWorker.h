#pragma once
// Runs one download procedure on a thread of its own, so that the windows stay live while it talks to
// the UPS. The procedure reaches the windows only through its DownloadUi. When it returns, the thread
// posts DownloadEndedMessage to the window it was given; the window then calls Finish.

#include <functional>
#include <string>

#include "download/DownloadContext.h"
#include "win32/JoiningThread.h"
#include "win32/Pinned.h"
#include "win32/WindowLook.h"

namespace ondravel {

extern const unsigned DownloadEndedMessage;

class DownloadWorker {
  public:
    // Starts `download`; everything it uses must outlive it. False when one is already running.
    bool Start(std::function<DownloadOutcome()> download, WindowHandle notify);
    // On DownloadEndedMessage: joins the thread. `threw`: an exception ended the procedure, with the
    // message `failure`; the outcome is then Failed.
    DownloadOutcome Finish(bool* threw, std::string* failure);

    bool IsRunning() const { return running_; }

  private:
    Pinned pinned_;  // never moved: the thread runs on this object
    bool running_ = false;
    DownloadOutcome outcome_ = DownloadOutcome::Failed;
    bool threw_ = false;
    std::string failure_;
    // Last, so joined first, before the members the procedure writes go. Its end waits for a running
    // procedure: that one's UI must have been abandoned first, so that it cannot wait for the GUI thread
    // in turn.
    JoiningThread thread_;
};

}  // namespace ondravel
