#pragma once
// The command line's front end of a download: each message box becomes one line on standard error
// with its text as it stands, a question is asked on the terminal (or answered without asking), and
// each progress window becomes a bar redrawn in place, shown only when standard error is a terminal;
// a stage that finishes is drawn finished, with the blocks it received.

#include <cstdint>
#include <cstdio>
#include <string>

#include "base/ByteCount.h"
#include "base/CancelFlag.h"
#include "download/DownloadUi.h"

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

    // What the download adds to and looks at: the bytes received (a step counts as a block only when
    // an answer with data came since the step before; without a count, every step does), and the
    // interruption, after which its boxes tell of the stop and are not shown (the command line says it
    // in one line of its own).
    void Watch(const ByteCount* received, const CancelFlag* cancel) {
        received_ = received;
        cancel_ = cancel;
    }

    // A debug run's trace shares the stream and may leave its last line unended: each box and question
    // then starts on a line of its own.
    void ShareWithTrace() { traceShared_ = true; }

    void ShowMessageBox(const char* text, const char* caption, MessageIcon icon) override;
    bool AskYesNo(const char* text, const char* caption) override;
    bool ShowProgress(ProgressChange change, const ProgressState& state) override;

    // The download has ended, well or not: a stage whose window went last is drawn as it ended.
    void EndDownload(bool succeeded);

    // One line, "Connecting to port /dev/ttyUSB0 (KAZUR, 1200 baud)", while nothing has come back yet
    // (shown only with the progress bars); the first bar, box or question takes it away.
    void ShowConnecting(const std::string& text);

  private:
    void DrawProgress(const ProgressState& state);
    void DrawLine(const std::string& line);
    void CountStep();
    void EndStage(bool finished);
    void EndProgressLine();
    void StartOwnLine();
    void ClearConnecting();
    bool ReadAnswer();
    bool Interrupted() const { return cancel_ != nullptr && cancel_->Requested(); }

    std::FILE* err_;
    std::FILE* in_;
    AnswerMode answers_;
    bool showProgress_;
    int columns_;

    bool traceShared_ = false;
    const ByteCount* received_ = nullptr;
    const CancelFlag* cancel_ = nullptr;

    bool lineDrawn_ = false;  // the cursor stands at the end of a drawn bar
    size_t drawnLength_ = 0;  // length of the bar line last drawn, to blank what a shorter one leaves

    // The last window's stage: its caption, the blocks received, whether a box came while it was open
    // (then it is not drawn finished), and whether its window has gone with its bar still drawn: what
    // comes next tells whether it finished (the next stage, the closing box, the download's end) or
    // not (an error box).
    std::string stage_;
    int blocks_ = 0;
    int64_t bytesAtLastStep_ = 0;
    bool boxInStage_ = false;
    bool stageEnding_ = false;
    bool connecting_ = false;  // the line drawn is the connecting line
};

}  // namespace ondravel
