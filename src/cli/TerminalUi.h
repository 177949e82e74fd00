#pragma once
// The command line's front end of a download: each message box becomes one line on standard error
// with its text as it stands, a question is asked on the terminal (or answered without asking), and
// each progress window becomes a bar redrawn in place, shown only when standard error is a terminal.

#include <cstdio>

#include "app/DownloadUi.h"

namespace ondravel {

enum class AnswerMode {
    AssumeYes,  // --yes: every question is answered Yes
    Ask,        // standard input is a terminal: the user types y or n
    AssumeNo,   // standard input is not a terminal: nobody can answer, so nothing is replaced
};

class TerminalUi : public DownloadUi {
  public:
    // `columns` is the width of the terminal behind `err` (used only when `showProgress`).
    TerminalUi(std::FILE* err, std::FILE* in, AnswerMode answers, bool showProgress, int columns);

    void ShowMessageBox(const char* text, const char* caption, MessageIcon icon) override;
    bool AskYesNo(const char* text, const char* caption) override;
    bool ShowProgress(ProgressChange change, const ProgressState& state) override;

  private:
    void DrawProgress(const ProgressState& state);
    void EndProgressLine();
    bool ReadAnswer();

    std::FILE* err_;
    std::FILE* in_;
    AnswerMode answers_;
    bool showProgress_;
    int columns_;

    bool lineDrawn_ = false;  // the cursor stands at the end of a drawn bar
    size_t drawnLength_ = 0;  // length of the bar line last drawn, to blank what a shorter one leaves
};

}  // namespace ondravel
