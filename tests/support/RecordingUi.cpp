#include "RecordingUi.h"

namespace ondravel {

void RecordingUi::ShowMessageBox(const char* text, const char* caption, MessageIcon icon) {
    messages.push_back({text, caption, icon});
}

bool RecordingUi::AskYesNo(const char* text, const char* caption) {
    questions.emplace_back(text);
    questionCaptions.emplace_back(caption);
    if (answers.empty()) {
        return false;
    }
    const bool answer = answers.front();
    answers.pop_front();
    return answer;
}

bool RecordingUi::ProgressOpen(const char* caption, int maximum) {
    if (failProgressOpen) {
        return false;
    }
    progress.push_back({ProgressEvent::Open, caption, maximum});
    return true;
}

void RecordingUi::ProgressStep(const char* text) {
    progress.push_back({ProgressEvent::Step, text, 0});
}

void RecordingUi::ProgressReset(const char* text, int maximum) {
    progress.push_back({ProgressEvent::Reset, text, maximum});
}

void RecordingUi::ProgressRelease() {
    progress.push_back({ProgressEvent::Release, "", 0});
}

std::vector<std::string> RecordingUi::MessageTexts() const {
    std::vector<std::string> texts;
    for (const auto& message : messages) {
        texts.push_back(message.text);
    }
    return texts;
}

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
