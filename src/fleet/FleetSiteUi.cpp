/*
 * Keeps what one site's download would show, so the download's thread writes while other threads
 * read. One mutex guards messages and progress, and both readers return copies, which stay valid
 * after the lock is released.
 */
#include "fleet/FleetSiteUi.h"

namespace ondravel {

void FleetSiteUi::ShowMessageBox(const char* text, const char* caption, MessageIcon icon) {
    (void)caption;
    (void)icon;  // how the download ended decides the site's result, not its boxes
    const std::lock_guard<std::mutex> lock(mutex_);
    // Null becomes an empty entry, because a std::string may not be built from null.
    messages_.emplace_back(text != nullptr ? text : "");
}

bool FleetSiteUi::AskYesNo(const char* text, const char* caption) {
    (void)text;
    (void)caption;
    return replaceExisting_;
}

bool FleetSiteUi::ShowProgress(ProgressChange change, const ProgressState& state) {
    if (change == ProgressChange::Released) {
        return true;
    }
    const std::lock_guard<std::mutex> lock(mutex_);
    progress_ = FleetSiteProgress{state.caption, state.position, state.maximum};
    return true;
}

std::vector<std::string> FleetSiteUi::Messages() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return messages_;
}

FleetSiteProgress FleetSiteUi::Status() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return progress_;
}

}  // namespace ondravel
