/*
 * Takes a download request through its steps and words its end. FindRequestFamily has to come
 * first when the family is open, because PlanDownload picks the file table by family. PlanDownload
 * fills a DownloadPlan, which may go to RunPlannedDownload only when the result is Run. The
 * context is shared by the steps: it carries the serial port's quiet time out of the
 * identification and, after the run, the list that DownloadSucceeded reads.
 */
#include "session/DownloadSession.h"

#include <algorithm>
#include <cstring>

#include "base/Format.h"
#include "download/DownloadUi.h"
#include "download/FileNaming.h"
#include "session/ExistingFiles.h"

namespace ondravel {

namespace {

constexpr const char* EmptyNameText = "Filename cannot be empty!";
constexpr const char* NotConnectedFormat = "Cannot connect to %s:%s";
constexpr const char* NotRemovedFormat = "Cannot replace %s";

// The files of this second, each asked about; removed when every answer is Yes.
PlanResult ReplaceSameSecondFiles(const std::string& stamped, const FamilyFiles& files, DownloadUi& ui,
                                  DownloadPlan* plan) {
    // The list is stored before the questions, so the caller finds it in the plan after a No or a
    // failed removal as well.
    plan->Existing = ExistingSameSecondFiles(stamped, files);
    if (!AskReplaceEach(plan->Existing, ui)) {
        return PlanResult::NotReplaced;
    }
    if (!RemoveSameSecondFiles(plan->Existing, &plan->NotRemoved)) {
        ui.ShowMessageBox(Format(NotRemovedFormat, plan->NotRemoved.c_str()).c_str(), DownloadCaption,
                          MessageIcon::Error);
        return PlanResult::NotRemoved;
    }
    return PlanResult::Run;
}

}  // namespace

bool FindRequestFamily(DownloadRequest* request, DownloadContext& context, UpsIdentity* found) {
    *found = UpsIdentity();
    if (!request->FindFamily) {
        return true;
    }
    // A link the door refuses is not asked: the download goes on to the door, whose box refuses it as
    // with a family given (the box is the same for both families).
    const char* caption = nullptr;
    if (!RefusedLinkText(request->Link, &caption).empty()) {
        request->FindFamily = false;
        return true;
    }
    IdentifyAsk ask;
    ask.SerialPortQuietUntil = context.SerialPortQuietUntil;
    *found = IdentifyUps(request->Link, context.Environment(), context.TraceSink(), context.Cancel, ask);
    // Taken over before the answer is looked at, because an identification that found nothing may
    // also have used the port, and the next opening must still keep the wait.
    context.SerialPortQuietUntil = found->SerialPortQuietUntil;
    if (!found->Answered) {
        return false;
    }
    request->Family = found->Family;
    // With this cleared, a second call returns at once and sends nothing, though it still resets
    // `found`.
    request->FindFamily = false;
    return true;
}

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
    const FamilyFiles& files = FilesOf(request.Family);
    std::string kept;
    if (!AskReplaceEach(ExistingAsGiven(request.Name, files), ui, &kept)) {
        // Only the one file the user wants to keep is listed here, while a No to a same-second
        // file leaves that whole list in the plan.
        plan->Existing = {kept};
        return PlanResult::NotReplaced;
    }
    // The stamp is the time the last question about the name as given was answered.
    const std::string stamped = StampBaseName(request.Name, clock());
    // The plan was zeroed above and at most BaseNameSize - 1 bytes are copied, so the name ends in
    // a zero even when it fills the buffer: 255 characters in 256 bytes.
    std::memcpy(plan->BaseName, stamped.data(), std::min(stamped.size(), sizeof plan->BaseName - 1));
    plan->Family = request.Family;
    plan->Link = request.Link;
    plan->Records = request.Records;
    return ReplaceSameSecondFiles(stamped, files, ui, plan);
}

DownloadOutcome RunPlannedDownload(DownloadPlan& plan, DownloadContext& context, DownloadUi& ui) {
    // The door and the procedures read the target from the context, not from the plan, so both
    // values must be in place before the call below.
    context.Choices = plan.Records;
    context.Link = plan.Link;
    return ProcedureFor(plan.Family, plan.Link.Way)(context, ui, plan.BaseName);
}

bool DownloadSucceeded(DownloadOutcome outcome, const DownloadContext& context) {
    // Completed alone is not enough: a download can run to its end and still have files listed as
    // not written.
    return outcome == DownloadOutcome::Completed && context.FilesNotWritten.empty();
}

std::string NotConnectedText(const LinkTarget& link) {
    return Format(NotConnectedFormat, link.Host.c_str(), link.PortText.c_str());
}

std::string NotConnectedMessage(const LinkTarget& link, DownloadOutcome outcome) {
    // A serial port that did not open gives the empty text too, since the message is built from
    // the adapter's Host and PortText.
    if (outcome != DownloadOutcome::LinkNotOpened || link.Way != LinkWay::Network) {
        return std::string();
    }
    return NotConnectedText(link);
}

}  // namespace ondravel
