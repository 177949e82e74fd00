/*
 * Turns a request into a plan, runs the plan and judges how it ended. PlanDownload settles the
 * name, the existing files and the procedure; RunPlannedDownload then hands the plan's choices to
 * the context and its name buffer to the procedure, and is meant for a plan that came back as Run.
 * The two existing-file rules lie on either side of the stamp, since AskEach looks for the name as
 * typed and SameSecond for the stamped one.
 */
#include "session/DownloadSession.h"

#include <algorithm>
#include <cstring>

#include "app/DownloadUi.h"
#include "app/FileNaming.h"
#include "app/Folders.h"
#include "app/Format.h"
#include "app/LocalTime.h"
#include "session/SameSecondFiles.h"

namespace ondravel {

namespace {

constexpr const char* EmptyNameText = "Filename cannot be empty!";
constexpr const char* NotConnectedFormat = "Cannot connect to %s:%s";
constexpr const char* SameSecondQuestion = "Files of this second exist already: %s. Replace them?";

// The folder part of a name, without its last separator; "." for a name without one.
std::string FolderOf(const std::string& name) {
    const size_t slash = LastSeparator(name);
    return slash == std::string::npos ? std::string(".") : name.substr(0, slash);
}

// The files of this second are met once the stamp is known: kept on No, removed on Yes.
PlanResult ApplySameSecondRule(const std::string& stamped, bool kazur, DownloadUi& ui, DownloadPlan* plan) {
    // The stamped name's part after the serial number's marker "(SN)" or "(QTV)".
    const std::string tail = stamped.substr(stamped.rfind(')') + 1);
    plan->Existing = ExistingSameSecondFiles(FolderOf(stamped), tail, kazur);
    // With nothing in the way the user is not asked at all.
    if (plan->Existing.empty()) {
        return PlanResult::Run;
    }
    std::string names;
    for (const std::string& path : plan->Existing) {
        names += (names.empty() ? "" : " ") + path;
    }
    if (!ui.AskYesNo(Format(SameSecondQuestion, names.c_str()).c_str(), DownloadCaption)) {
        return PlanResult::NotReplaced;
    }
    // Removal ends at the first file that fails, so on NotRemoved the files before it in Existing
    // are already gone.
    return RemoveSameSecondFiles(plan->Existing, &plan->NotRemoved) ? PlanResult::Run
                                                                    : PlanResult::NotRemoved;
}

}  // namespace

bool CheckNameGiven(const std::string& name, DownloadUi& ui) {
    if (!name.empty()) {
        return true;
    }
    ui.ShowMessageBox(EmptyNameText, DownloadCaption, MessageIcon::Error);
    return false;
}

PlanResult PlanDownload(const DownloadRequest& request, DownloadUi& ui, DownloadPlan* plan,
                        StampClock clock) {
    *plan = DownloadPlan();
    if (!CheckNameGiven(request.Name, ui)) {
        return PlanResult::Refused;
    }
    if (request.Existing == ExistingFileRule::AskEach &&
        !ConfirmReplaceExisting(request.Name, request.Kazur, ui)) {
        return PlanResult::NotReplaced;
    }
    // The stamp is the time the last question was answered.
    const std::string stamped = StampBaseName(request.Name, clock != nullptr ? clock() : LocalNow());
    // The plan was reset to zeros above, so the byte after the copied text already ends the
    // string; a longer name is cut to leave room for that byte.
    std::memcpy(plan->BaseName, stamped.data(), std::min(stamped.size(), sizeof plan->BaseName - 1));
    plan->Procedure = ChooseProcedure(request.Network, request.Kazur);
    plan->Choices = request.Choices;
    if (request.Existing == ExistingFileRule::SameSecond) {
        return ApplySameSecondRule(stamped, request.Kazur, ui, plan);
    }
    return PlanResult::Run;
}

DownloadOutcome RunPlannedDownload(DownloadPlan& plan, DownloadContext& context, DownloadUi& ui) {
    context.Choices = plan.Choices;
    // The procedure gets the plan's own buffer and changes it, so a second run needs a newly made
    // plan.
    return ProcedureOf(plan.Procedure)(context, ui, plan.BaseName);
}

bool DownloadSucceeded(DownloadOutcome outcome, const DownloadContext& context) {
    // A run that completed still counts as failed when the context lists a file that was not
    // written.
    return outcome == DownloadOutcome::Completed && context.FilesNotWritten.empty();
}

std::string NotConnectedText(const DownloadChoices& choices) {
    return Format(NotConnectedFormat, choices.IpAddressText.c_str(), choices.PortText.c_str());
}

std::string NotConnectedMessage(DownloadProcedureId procedure, const DownloadChoices& choices,
                                DownloadOutcome outcome) {
    // Both conditions are needed: a serial port that did not open has no address to report, and a
    // network run that ended otherwise did reach its adapter.
    if (outcome != DownloadOutcome::LinkNotOpened || !IsNetworkProcedure(procedure)) {
        return std::string();
    }
    return NotConnectedText(choices);
}

}  // namespace ondravel
