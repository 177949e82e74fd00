#pragma once
// A front end for tests: records every box, question and progress call, answers questions from a
// queue (No when the queue is empty).

#include <deque>
#include <string>
#include <vector>

#include "download/DownloadUi.h"

namespace ondravel {

struct RecordedMessage {
    std::string text;
    std::string caption;
    MessageIcon icon;
};

struct ProgressEvent {
    enum Kind { Open, Step, Reset, Release } kind;
    std::string text;  // caption for Open
    int maximum = 0;
};

class RecordingUi : public DownloadUi {
  public:
    void ShowMessageBox(const char* text, const char* caption, MessageIcon icon) override;
    bool AskYesNo(const char* text, const char* caption) override;
    bool ShowProgress(ProgressChange change, const ProgressState& state) override;

    std::vector<RecordedMessage> messages;
    std::vector<std::string> questions;
    std::vector<std::string> questionCaptions;
    std::deque<bool> answers;
    std::vector<ProgressEvent> progress;
    bool failProgressOpen = false;

    // Texts of the boxes shown, in order.
    std::vector<std::string> MessageTexts() const;
    // Number of steps between the n-th Open (0-based) and its Release.
    int StepsOfWindow(int n) const;
    int OpenWindows() const;  // opened and not released
};

}  // namespace ondravel
