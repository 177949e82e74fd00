/*
 * Appends the front-end calls to plain vectors in call order, so a test can compare them once the
 * download has run. Answers to questions come from a queue that the test fills beforehand. Window
 * counts are not kept as state: StepsOfWindow and OpenWindows replay the progress record on each
 * call.
 */
#include "RecordingUi.h"

namespace ondravel {

void RecordingUi::ShowMessageBox(const char* text, const char* caption, MessageIcon icon) {
    messages.push_back({text, caption, icon});
}

bool RecordingUi::AskYesNo(const char* text, const char* caption) {
    questions.emplace_back(text);
    questionCaptions.emplace_back(caption);
    // The question is already recorded here, so one without a queued answer still shows up. With
    // answers = {true}, the first call returns true and the second false.
    if (answers.empty()) {
        return false;
    }
    const bool answer = answers.front();
    answers.pop_front();
    return answer;
}

bool RecordingUi::ShowProgress(ProgressChange change, const ProgressState& state) {
    switch (change) {
        case ProgressChange::Opened:
            // A refused open leaves no Open event, so the window counts do not see it.
            if (failProgressOpen) {
                return false;
            }
            progress.push_back({ProgressEvent::Open, state.caption, state.maximum});
            break;
        case ProgressChange::Stepped:
            progress.push_back({ProgressEvent::Step, state.text, 0});
            break;
        case ProgressChange::Reset:
            progress.push_back({ProgressEvent::Reset, state.text, state.maximum});
            break;
        case ProgressChange::Released:
            progress.push_back({ProgressEvent::Release, "", 0});
            break;
    }
    return true;
}

std::vector<std::string> RecordingUi::MessageTexts() const {
    std::vector<std::string> texts;
    for (const auto& message : messages) {
        texts.push_back(message.text);
    }
    return texts;
}

// Steps go to the latest Open; opened starts at -1 so that the first Open makes it 0. For Open,
// Step, Step, Open, Step, n = 0 gives 2 and n = 1 gives 1; an n past the last window gives 0.
int RecordingUi::StepsOfWindow(int n) const {
    int opened = -1;
    int steps = 0;
    for (const auto& event : progress) {
        if (event.kind == ProgressEvent::Open) {
            ++opened;
        } else if (event.kind == ProgressEvent::Step && opened == n) {
            ++steps;
        }
    }
    return steps;
}

int RecordingUi::OpenWindows() const {
    int open = 0;
    for (const auto& event : progress) {
        if (event.kind == ProgressEvent::Open) {
            ++open;
        } else if (event.kind == ProgressEvent::Release) {
            --open;
        }
    }
    return open;
}

}  // namespace ondravel
