#pragma once
// What Ok does in the dialog and what the dialog does after the download, for every window front end:
// the download session's steps (DownloadSession.h) with the form's name, link, family and choices,
// the form locked while the download runs; afterwards, report an adapter that could not be reached and
// close, or stay open after a refused input.

#include <string>

#include "download/DownloadContext.h"
#include "form/DownloadForm.h"
#include "session/DownloadSession.h"

namespace ondravel {

class DownloadUi;

// What Ok decided. Result, from the session's steps: Refused, the name is empty, the box has been
// shown, the view gives EditEvent the focus; Run, run the procedure of its Family and Link with its Records
// and BaseName, the form locked until it ends; otherwise (the user kept an existing file; or a file of this
// second could not be replaced, which a box has said) stop, the dialog as it is.
struct OkDecision : DownloadPlan {
    bool Ignored = false;  // a download runs already: nothing was done (Result is not Run)
    PlanResult Result = PlanResult::NotReplaced;
};

// Ok in the dialog: the session's steps with the form's name, link, family and choices (its
// existing-file questions, DownloadSession.h); a decision to run locks the form.
OkDecision BtnOkClick(FormState& form, DownloadUi& ui, StampClock clock = &StampTime);

// What the view does when the download has ended. The form is unlocked.
struct AfterDownload {
    bool Close = true;     // close the dialog with the modal result Ok; false: it stays open
    bool ShowBox = false;  // first an error box with this text and caption
    std::string BoxText;
    const char* BoxCaption = "";
};
// `threw`: an exception ended the procedure, with the message `failure`: shown, the dialog stays open.
AfterDownload DecideAfterDownload(FormState& form, const OkDecision& run, DownloadOutcome outcome,
                                  bool threw = false, const std::string& failure = std::string());

}  // namespace ondravel
