#include <windows.h>

#include <exception>

#include "win32/DownloadWorker.h"

namespace ondravel {

const unsigned DownloadEndedMessage = WM_APP + 2;

bool DownloadWorker::Start(std::function<DownloadOutcome()> download, WindowHandle notify) {
    if (running_) {
        return false;
    }
    running_ = true;
    thread_.Start([this, download = std::move(download), notify] {
        // Written here, read by the GUI thread after the join in Finish.
        outcome_ = DownloadOutcome::Failed;
        threw_ = true;
        failure_.clear();
        try {
            outcome_ = download();
            threw_ = false;
        } catch (const std::exception& error) {
            failure_ = error.what();
        } catch (...) {
        }
        PostMessageW(notify, DownloadEndedMessage, 0, 0);
    });
    return true;
}

DownloadOutcome DownloadWorker::Finish(bool* threw, std::string* failure) {
    thread_.Join();  // its last act was to post the message that brought us here
    running_ = false;
    *threw = threw_;
    *failure = failure_;
    return outcome_;
}

}  // namespace ondravel
