#include "cli/CliDownload.h"

#include "base/CancelFlag.h"
#include "base/FileSystem.h"
#include "base/Folders.h"
#include "cli/CliExitCodes.h"
#include "cli/IdentifyCommand.h"
#include "cli/Interruption.h"
#include "download/DownloadUi.h"
#include "download/FileNaming.h"
#include "download/LinkTarget.h"
#include "fleet/InterruptedText.h"
#include "link/SystemAdapterSockets.h"
#include "session/DownloadSession.h"
#include "session/WhatToCheck.h"

namespace ondravel {

namespace {

// The network procedures end silently when the adapter cannot be reached, and a port that cannot be
// opened is often a matter of permissions: say what went wrong and what to look at.
void ExplainLinkNotOpened(const CliOptions& options, const std::string& notConnected, std::FILE* err) {
    if (!notConnected.empty()) {
        std::fprintf(err, "%s\n", notConnected.c_str());
        if (!IsDottedQuad(options.Link.Host) && !IsHostName(options.Link.Host) &&
            !IsIpv6Text(options.Link.Host)) {
            std::fprintf(err, "The adapter's address must be numeric, as in 192.168.1.20\n");
        }
        return;
    }
    const std::string device = SerialDevicePath(options.Link);
    if (device.empty()) {
        return;
    }
    if (!IsExistingFile(device)) {
        std::fprintf(err, "No such device: %s\n", device.c_str());
    } else if (!IsReadWritable(device)) {
        std::fprintf(err,
                     "No permission to use %s: add the user to the group that owns it (usually dialout)\n",
                     device.c_str());
    }
}

// The download and its front end look at `cancel` while this lives, and at nothing once it has gone.
class CancelScope {
  public:
    CancelScope(DownloadContext& context, TerminalUi& ui, const CancelFlag& cancel)
        : context_(context), ui_(ui) {
        context_.Cancel = &cancel;
        ui_.Watch(&context_.ReceivedBytes, &cancel);
    }
    ~CancelScope() {
        context_.Cancel = nullptr;
        ui_.Watch(&context_.ReceivedBytes, nullptr);
    }
    CancelScope(const CancelScope&) = delete;
    CancelScope& operator=(const CancelScope&) = delete;

  private:
    DownloadContext& context_;
    TerminalUi& ui_;
};

// "Connecting to port /dev/ttyUSB0 (KAZUR, 1200 baud)": where the first request goes, in which family
// and at which speed.
std::string ConnectingText(const LinkTarget& link, UpsFamily family) {
    std::string text = "Connecting to " + LinkWords(link) + " (" + FamilyWord(family);
    if (link.Way == LinkWay::Serial) {
        text += family == UpsFamily::Kazur ? ", 1200 baud" : ", 9600 baud";
    }
    return text + ")";
}

// "Found a KAZUR UPS (block protocol, serial number KZ1234567890123) on port /dev/ttyUSB0".
std::string FoundText(const UpsIdentity& found, const LinkTarget& link) {
    std::string text = std::string("Found a ") + FamilyWord(found.Family) + " UPS (";
    text += found.Family == UpsFamily::Kazur
                ? std::string(KazurKindWord(found.Kind)) + " protocol, serial number " + found.SerialNumber
                : "identification number " + found.SerialNumber;
    return text + ") on " + LinkWords(link);
}

// A download without its family: the UPS is identified first. ExitDownloaded when it answered (the
// request then names the family found), and the line saying which; otherwise what was tried.
int FindFamily(DownloadRequest* request, TerminalUi& ui, DownloadContext& context, std::FILE* err) {
    CancelFlag cancel;
    const CancelScope scope(context, ui, cancel);
    InterruptionWatch watch([&cancel] { cancel.Request(); });
    ui.ShowConnecting("Connecting to " + LinkWords(request->Link) +
                      (request->Link.Way == LinkWay::Serial ? " (VORNE, 9600 baud, then KAZUR, 1200 baud)"
                                                            : " (VORNE, then KAZUR)"));
    UpsIdentity found;
    const bool answered = FindRequestFamily(request, context, &found);
    ui.EndDownload(answered);
    if (watch.ExitCode() != 0) {
        std::fprintf(err, "%s\n", InterruptedDownloadText(context.FilesWritten).c_str());
        std::fflush(err);
        watch.ReportWritten();
        return watch.ExitCode();
    }
    if (!answered) {
        std::fputs(NoAnswerText(found, request->Link).c_str(), err);
        return ExitDownloadFailed;
    }
    if (found.Answered) {
        std::fprintf(err, "%s\n", FoundText(found, request->Link).c_str());
        std::fflush(err);
    }
    return ExitDownloaded;
}

}  // namespace

std::string DefaultCliName(UpsFamily family) {
    return CurrentFolder() + PathSeparator + (family == UpsFamily::Vorne ? VorneTemplate : KazurTemplate);
}

int RunCliDownload(const CliOptions& options, TerminalUi& ui, DownloadContext& context, std::FILE* err) {
    // The session's steps as the dialog's Ok takes them; the procedure refuses a folder that cannot
    // take the files (exit 2).
    DownloadRequest request;
    request.Family = options.Family;
    request.FindFamily = options.FindFamily;
    request.Link = options.Link;
    request.Records = options.Records;
    // A host name is resolved once, before anything else: a name that does not resolve
    // leaves every file alone; the link goes to the address found.
    if (request.Link.Way == LinkWay::Network && IsHostName(request.Link.Host)) {
        std::string address;
        std::string reason;
        if (!ResolveAdapterHost(request.Link.Host, &address, &reason)) {
            std::fprintf(err, "Cannot resolve %s: %s\n", request.Link.Host.c_str(), reason.c_str());
            return ExitDownloadFailed;
        }
        request.Link.Host = address;
    }
    if (request.FindFamily) {
        const int found = FindFamily(&request, ui, context, err);
        if (found != ExitDownloaded) {
            return found;
        }
    }
    request.Name = options.NameGiven ? options.NameTemplate : DefaultCliName(request.Family);
    DownloadPlan plan;
    switch (PlanDownload(request, ui, &plan)) {
        case PlanResult::Refused:
            return ExitUsage;
        case PlanResult::NotReplaced:
        case PlanResult::NotRemoved:
            return ExitNotReplaced;
        case PlanResult::Run:
            break;
    }

    // Ctrl+C and SIGTERM (SIGHUP, a closed console) ask the download to stop: the link sends nothing
    // more, ends its wait and is closed. Taken only while the UPS is talked to: at the question before,
    // Ctrl+C ends the program at once, with nothing sent and nothing written.
    CancelFlag cancel;
    const CancelScope scope(context, ui, cancel);
    InterruptionWatch watch([&cancel] { cancel.Request(); });
    ui.ShowConnecting(ConnectingText(plan.Link, plan.Family));
    const DownloadOutcome outcome = RunPlannedDownload(plan, context, ui);

    // How the download ended decides, not the boxes shown on the way: a VORNE memory dump whose new
    // protocol failed with a box and whose old protocol then completed has downloaded everything. A
    // file not written whole ends the download as failed, since exit code 0 promises every file.
    const bool succeeded = DownloadSucceeded(outcome, context);
    ui.EndDownload(succeeded);
    if (succeeded) {
        return ExitDownloaded;
    }
    if (watch.ExitCode() != 0) {
        std::fprintf(err, "%s\n", InterruptedDownloadText(context.FilesWritten).c_str());
        std::fflush(err);
        watch.ReportWritten();
        return watch.ExitCode();
    }
    // Nothing came back: after the system's own text, one line of what was tried and what to check.
    const bool noAnswer = EndedBeforeFirstAnswer(outcome, context);
    switch (outcome) {
        case DownloadOutcome::Completed:
        case DownloadOutcome::Failed:
            if (noAnswer) {
                std::fprintf(err, "%s\n", WhatToCheckLine(plan.Link, plan.Family, outcome, context).c_str());
            }
            return ExitDownloadFailed;
        case DownloadOutcome::LinkNotOpened:
            ExplainLinkNotOpened(options, NotConnectedMessage(plan.Link, outcome), err);
            if (noAnswer) {
                std::fprintf(err, "%s\n", WhatToCheckLine(plan.Link, plan.Family, outcome, context).c_str());
            }
            return ExitDownloadFailed;
        case DownloadOutcome::BadInput:
            return ExitUsage;
    }
    return ExitDownloadFailed;
}

}  // namespace ondravel
