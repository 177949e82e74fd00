#pragma once
// What one site's download shows, kept instead of shown: its boxes become the site's message, its
// existing-file questions get the run's one answer, and its progress window becomes the stage and
// position that the live table reads from another thread.

#include <mutex>
#include <string>
#include <vector>

#include "download/DownloadUi.h"

namespace ondravel {

struct FleetSiteProgress {
    std::string Stage;  // the open progress window's caption; empty before the first
    int Position = 0;   // 0..Maximum
    int Maximum = 0;
};

class FleetSiteUi : public DownloadUi {
  public:
    explicit FleetSiteUi(bool replaceExisting) : replaceExisting_(replaceExisting) {}

    void ShowMessageBox(const char* text, const char* caption, MessageIcon icon) override;
    bool AskYesNo(const char* text, const char* caption) override;
    // Keeps the state; a released window's stage and position stay until the next one opens.
    bool ShowProgress(ProgressChange change, const ProgressState& state) override;

    // The box texts in order.
    std::vector<std::string> Messages() const;
    // Safe from any thread.
    FleetSiteProgress Status() const;

  private:
    const bool replaceExisting_;
    mutable std::mutex mutex_;
    std::vector<std::string> messages_;
    FleetSiteProgress progress_;
};

}  // namespace ondravel
