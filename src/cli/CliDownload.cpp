#include "cli/CliDownload.h"

#include <arpa/inet.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <ctime>
#include <vector>

#include "app/DownloadUi.h"
#include "cli/CliExitCodes.h"
#include "kazur/KazurDownload.h"
#include "link/PortNames.h"
#include "app/FileNaming.h"
#include "vorne/VorneDownload.h"

namespace {

const char* const EmptyNameText = "Filename cannot be empty!";

std::string CurrentFolder() {
    std::vector<char> buffer(4096);
    if (getcwd(buffer.data(), buffer.size()) == nullptr) {
        return ".";
    }
    return buffer.data();
}

// The folder part of the name must be there to write into; the download procedures would otherwise
// run the whole exchange and write nothing.
bool FolderUsable(const std::string& name, std::FILE* err) {
    const size_t slash = name.rfind('/');
    if (slash == std::string::npos) {
        return true;
    }
    const std::string folder = slash == 0 ? "/" : name.substr(0, slash);
    struct stat info {};
    if (stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        std::fprintf(err, "No such folder: %s\n", folder.c_str());
        return false;
    }
    if (access(folder.c_str(), W_OK) != 0) {
        std::fprintf(err, "Cannot write in folder: %s\n", folder.c_str());
        return false;
    }
    return true;
}

std::tm LocalTimeNow() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

DownloadOutcome RunProcedure(const CliOptions& options, TerminalUi& ui, DownloadContext& context,
                             char* baseName) {
    const bool kazur = options.Family == CliFamily::Kazur;
    if (options.Link == CliLink::Network) {
        return kazur ? DownloadKazurNetwork(context, ui, baseName)
                     : DownloadVorneNetwork(context, ui, baseName);
    }
    return kazur ? DownloadKazurSerial(context, ui, baseName) : DownloadVorneSerial(context, ui, baseName);
}

// The network procedures end silently when the adapter cannot be reached, and a port that cannot be
// opened is often a matter of permissions: say what went wrong and what to look at.
void ExplainLinkNotOpened(const CliOptions& options, std::FILE* err) {
    const DownloadChoices& choices = options.Choices;
    if (options.Link == CliLink::Network) {
        std::fprintf(err, "Cannot connect to %s:%s\n", choices.IpAddressText.c_str(),
                     choices.PortText.c_str());
        in_addr address{};
        if (inet_pton(AF_INET, choices.IpAddressText.c_str(), &address) != 1) {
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
    if (access(device.c_str(), F_OK) != 0) {
        std::fprintf(err, "No such device: %s\n", device.c_str());
    } else if (access(device.c_str(), R_OK | W_OK) != 0) {
        std::fprintf(err,
                     "No permission to use %s: add the user to the group that owns it (usually dialout)\n",
                     device.c_str());
    }
}

}  // namespace

std::string DefaultCliName(CliFamily family) {
    return CurrentFolder() + "/" + (family == CliFamily::Vorne ? VorneTemplate : KazurTemplate);
}

int RunCliDownload(const CliOptions& options, TerminalUi& ui, DownloadContext& context, std::FILE* err) {
    const std::string name = options.NameGiven ? options.NameTemplate : DefaultCliName(options.Family);
    if (name.empty()) {
        ui.MessageBox(EmptyNameText, DownloadCaption, MessageIcon::Error);
        return ExitUsage;
    }
    if (!FolderUsable(name, err)) {
        return ExitUsage;
    }
    const bool kazur = options.Family == CliFamily::Kazur;
    if (!ConfirmReplaceExisting(name, kazur, ui)) {
        return ExitNotReplaced;
    }

    char baseName[BaseNameSize] = {};
    const std::string stamped = StampBaseName(name, LocalTimeNow());
    std::strncpy(baseName, stamped.c_str(), sizeof(baseName) - 1);

    context.Choices = options.Choices;
    switch (RunProcedure(options, ui, context, baseName)) {
        case DownloadOutcome::Completed:
            // A procedure that showed an error box has not downloaded without error, whatever it returns.
            return ui.ErrorShown() ? ExitDownloadFailed : ExitDownloaded;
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
