#include "cli/CliDownload.h"

#include "app/ChoiceText.h"
#include "app/DownloadUi.h"
#include "app/FileNaming.h"
#include "app/FileSystem.h"
#include "app/Folders.h"
#include "cli/CliExitCodes.h"
#include "form/OkSequence.h"
#include "link/PortNames.h"

namespace {

// The network procedures end silently when the adapter cannot be reached, and a port that cannot be
// opened is often a matter of permissions: say what went wrong and what to look at.
void ExplainLinkNotOpened(const CliOptions& options, std::FILE* err) {
    const DownloadChoices& choices = options.Choices;
    if (options.Link == CliLink::Network) {
        std::fprintf(err, "%s\n", NotConnectedText(choices).c_str());
        if (!IsDottedQuad(choices.IpAddressText)) {
            std::fprintf(err, "The adapter's address must be numeric, as in 192.168.1.20\n");
        }
        return;
    }
    std::string device;
    std::string traceLine;
    if (!ResolveSerialPort(choices.SerialIndex, choices.OtherPortText, &device, &traceLine) ||
        device.empty()) {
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

}  // namespace

std::string DefaultCliName(CliFamily family) {
    return CurrentFolder() + PathSeparator + (family == CliFamily::Vorne ? VorneTemplate : KazurTemplate);
}

int RunCliDownload(const CliOptions& options, TerminalUi& ui, DownloadContext& context, std::FILE* err) {
    // The dialog's Ok sequence; the procedure refuses a folder that cannot take the files (exit 2).
    const std::string name = options.NameGiven ? options.NameTemplate : DefaultCliName(options.Family);
    if (!CheckNameGiven(name, ui)) {
        return ExitUsage;
    }
    OkDecision run = ConfirmAndStamp(name, options.Link == CliLink::Network,
                                     options.Family == CliFamily::Kazur, options.Choices, ui);
    if (run.Result != OkResult::Run) {
        return ExitNotReplaced;
    }

    context.Choices = run.Choices;
    switch (RunDownloadProcedure(run.Procedure, context, ui, run.BaseName)) {
        case DownloadOutcome::Completed:
            // How the download ended decides, not the boxes shown on the way: a VORNE memory dump whose
            // new protocol failed with a box and whose old protocol then completed has downloaded
            // everything. A file not written whole ends the download as failed; the check stays as a
            // guard, since exit code 0 promises every file.
            return context.FilesNotWritten.empty() ? ExitDownloaded : ExitDownloadFailed;
        case DownloadOutcome::Failed:
            return ExitDownloadFailed;
        case DownloadOutcome::LinkNotOpened:
            ExplainLinkNotOpened(options, err);
            return ExitDownloadFailed;
        case DownloadOutcome::BadInput:
            return ExitUsage;
    }
    return ExitDownloadFailed;
}
