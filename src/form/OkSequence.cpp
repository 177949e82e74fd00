#include "form/OkSequence.h"

#include "base/ApplicationTitle.h"
#include "download/DownloadUi.h"

namespace ondravel {

OkDecision BtnOkClick(FormState& form, DownloadUi& ui, StampClock clock) {
    OkDecision decision;
    if (form.Locked) {
        decision.Ignored = true;
        return decision;
    }
    decision.Result = PlanDownload(RequestFromForm(form), ui, &decision, clock);
    form.Locked = decision.Result == PlanResult::Run;
    return decision;
}

AfterDownload DecideAfterDownload(FormState& form, const OkDecision& run, DownloadOutcome outcome, bool threw,
                                  const std::string& failure) {
    form.Locked = false;
    AfterDownload after;
    if (threw) {
        // Like a refused input: the failure is shown and the dialog stays as it was.
        after.Close = false;
        after.ShowBox = true;
        after.BoxText = failure;
        after.BoxCaption = ApplicationTitle;
        return after;
    }
    if (outcome == DownloadOutcome::BadInput) {
        after.Close = false;  // the procedure has said what was wrong; the user may correct it
        return after;
    }
    after.BoxText = NotConnectedMessage(run.Link, outcome);
    if (!after.BoxText.empty()) {
        after.ShowBox = true;
        after.BoxCaption = DownloadCaption;
    }
    return after;
}

}  // namespace ondravel
