#include "form/OkSequence.h"

#include <algorithm>
#include <cstring>

#include "app/DownloadUi.h"
#include "app/FileNaming.h"
#include "app/Format.h"
#include "app/LocalTime.h"
#include "app/PortText.h"
#include "form/DialogTexts.h"

bool CheckNameGiven(const std::string& name, DownloadUi& ui) {
    if (!name.empty()) {
        return true;
    }
    ui.MessageBox(EmptyNameText, DownloadCaption, MessageIcon::Error);
    return false;
}

OkDecision ConfirmAndStamp(const std::string& name, bool network, bool kazur, const DownloadChoices& choices,
                           DownloadUi& ui, StampClock clock) {
    OkDecision decision;
    if (!ConfirmReplaceExisting(name, kazur, ui)) {
        decision.Result = OkResult::NotReplaced;
        return decision;
    }
    // The stamp is the time the last question was answered.
    const std::string stamped = StampBaseName(name, clock != nullptr ? clock() : LocalNow());
    std::memcpy(decision.BaseName, stamped.data(), std::min(stamped.size(), sizeof decision.BaseName - 1));
    decision.Procedure = ChooseProcedure(network, kazur);
    decision.Choices = choices;
    decision.Result = OkResult::Run;
    return decision;
}

OkDecision BtnOkClick(FormState& form, DownloadUi& ui, StampClock clock) {
    OkDecision decision;
    if (form.Locked) {
        return decision;  // Ignored
    }
    if (!CheckNameGiven(form.Name, ui)) {
        decision.Result = OkResult::Refused;
        return decision;
    }
    decision = ConfirmAndStamp(form.Name, form.Link == FormLink::Network, form.Family == FormFamily::Kazur,
                               ChoicesFromForm(form), ui, clock);
    form.Locked = decision.Result == OkResult::Run;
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
    if (outcome == DownloadOutcome::LinkNotOpened && IsNetworkProcedure(run.Procedure)) {
        after.ShowBox = true;
        after.BoxText = NotConnectedText(run.Choices);
        after.BoxCaption = DownloadCaption;
    }
    return after;
}

std::string NotConnectedText(const DownloadChoices& choices) {
    return Format(NotConnectedFormat, choices.IpAddressText.c_str(), choices.PortText.c_str());
}
