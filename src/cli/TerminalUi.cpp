#include "cli/TerminalUi.h"

#include <cctype>
#include <string>

#include "cli/ProgressLine.h"
#include "link/Frames.h"

namespace ondravel {

TerminalUi::TerminalUi(std::FILE* err, std::FILE* in, AnswerMode answers, bool showProgress, int columns)
    : err_(err), in_(in), answers_(answers), showProgress_(showProgress), columns_(columns) {}

void TerminalUi::ShowMessageBox(const char* text, const char* caption, MessageIcon icon) {
    (void)caption;  // every box is one line; how the download ended, not its boxes, sets the exit code
    ClearConnecting();
    if (Interrupted()) {
        boxInStage_ = true;
        return;
    }
    EndStage(icon == MessageIcon::Information);
    boxInStage_ = true;
    StartOwnLine();
    std::fprintf(err_, "%s\n", text);
    std::fflush(err_);
}

bool TerminalUi::AskYesNo(const char* text, const char* caption) {
    (void)caption;
    ClearConnecting();
    EndStage(false);
    StartOwnLine();
    std::fprintf(err_, "%s [y/N] ", text);
    bool yes = false;
    switch (answers_) {
        case AnswerMode::AssumeYes:
            std::fputs("y\n", err_);
            yes = true;
            break;
        case AnswerMode::AssumeNo:
            std::fputs("n\n", err_);
            break;
        case AnswerMode::Ask:
            std::fflush(err_);
            yes = ReadAnswer();
            break;
    }
    std::fflush(err_);
    return yes;
}

// One line from the terminal; "y" or "yes" in any letter case is Yes, anything else (or the end of
// input) is No.
bool TerminalUi::ReadAnswer() {
    std::string line;
    int c = 0;
    while ((c = std::fgetc(in_)) != EOF && c != '\n') {
        if (!std::isspace(c)) {
            line += static_cast<char>(std::tolower(c));
        }
    }
    if (c == EOF) {
        std::fputc('\n', err_);
    }
    return line == "y" || line == "yes";
}

// The bar line keeps the window's caption; the label's text adds nothing on a terminal.
bool TerminalUi::ShowProgress(ProgressChange change, const ProgressState& state) {
    ClearConnecting();
    switch (change) {
        case ProgressChange::Opened:
            EndStage(true);  // each window's bar has a line of its own
            stage_ = state.caption;
            blocks_ = 0;
            bytesAtLastStep_ = received_ != nullptr ? received_->Value() : 0;
            boxInStage_ = false;
            break;
        case ProgressChange::Stepped:
            CountStep();
            break;
        case ProgressChange::Reset:
            break;
        case ProgressChange::Released:
            stageEnding_ = lineDrawn_;
            return true;
    }
    DrawProgress(state);
    return true;
}

// A step counts as a block when the bytes received since the step before carry data: more than a
// short answer (the frame's envelope alone, with which a UPS closes a kind or refuses). Steps without
// an answer of their own (a bar that restarts and steps at once, an opening step) receive nothing.
void TerminalUi::CountStep() {
    if (received_ == nullptr) {
        ++blocks_;
        return;
    }
    const int64_t now = received_->Value();
    if (now - bytesAtLastStep_ > ShortAnswerLength) {
        ++blocks_;
    }
    bytesAtLastStep_ = now;
}

void TerminalUi::EndDownload(bool succeeded) {
    ClearConnecting();
    EndStage(succeeded);
}

void TerminalUi::ShowConnecting(const std::string& text) {
    if (!showProgress_) {
        return;
    }
    EndStage(false);
    DrawLine(RenderConnectingLine(text, columns_));
    connecting_ = true;
}

// Blanks the connecting line and leaves the cursor at its start, for what replaces it.
void TerminalUi::ClearConnecting() {
    if (!connecting_) {
        return;
    }
    connecting_ = false;
    std::fprintf(err_, "\r%s\r", std::string(drawnLength_, ' ').c_str());
    std::fflush(err_);
    lineDrawn_ = false;
    drawnLength_ = 0;
}

// Ends the line of the bar drawn last. A stage whose window has gone, that showed no box and was not
// interrupted, and that `finished` by what came next, gives its bar's place to what it received; any
// other keeps its bar as it stood.
void TerminalUi::EndStage(bool finished) {
    if (stageEnding_ && lineDrawn_ && finished && !boxInStage_ && !Interrupted()) {
        DrawLine(RenderFinishedLine(stage_, blocks_, columns_));
    }
    stageEnding_ = false;
    EndProgressLine();
}

void TerminalUi::DrawProgress(const ProgressState& state) {
    if (!showProgress_) {
        return;
    }
    DrawLine(RenderProgressLine(state.caption, state.position, state.maximum, columns_));
}

// Draws `line` over the one drawn last.
void TerminalUi::DrawLine(const std::string& line) {
    std::string padding;
    if (lineDrawn_ && drawnLength_ > line.size()) {
        padding.assign(drawnLength_ - line.size(), ' ');
    }
    std::fprintf(err_, "\r%s%s", line.c_str(), padding.c_str());
    std::fflush(err_);
    lineDrawn_ = true;
    drawnLength_ = line.size();
}

void TerminalUi::StartOwnLine() {
    if (traceShared_) {
        std::fputc('\n', err_);
    }
}

// Moves past a drawn bar so that the next text starts on a line of its own.
void TerminalUi::EndProgressLine() {
    if (lineDrawn_) {
        std::fputc('\n', err_);
        std::fflush(err_);
        lineDrawn_ = false;
        drawnLength_ = 0;
    }
}

}  // namespace ondravel
