// ondravel-cli: one download from the command line, or a fleet run, inside the start-up and clean-up
// every program shares (ProgramSession.h: single instance, folders, "-debug" trace), with an exit code
// that tells how it went. A single download holds its port's guard and shares the program's guard with
// the other single downloads (SingleInstance.h).

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <exception>
#include <memory>

#include "base/Trace.h"
#include "cli/CliDownload.h"
#include "cli/CliExitCodes.h"
#include "cli/CliFrontEnd.h"
#include "cli/CliOptions.h"
#include "cli/Console.h"
#include "cli/DownloadSummary.h"
#include "cli/FleetCommand.h"
#include "cli/IdentifyCommand.h"
#include "cli/PortQuietNote.h"
#include "cli/TerminalUi.h"
#include "download/LinkTarget.h"
#include "link/SerialPortList.h"
#include "link/SerialPortParameter.h"
#include "link/SystemEnvironment.h"
#include "program/ProgramArguments.h"
#include "program/ProgramSession.h"
#include "program/SingleInstance.h"

using namespace ondravel;

namespace {

AnswerMode AnswerModeFor(const CliOptions& options) {
    if (options.AssumeYes) {
        return AnswerMode::AssumeYes;
    }
    return IsInteractive(stdin) ? AnswerMode::Ask : AnswerMode::AssumeNo;
}

// Standard output holds the files written, one path a line, and nothing else (the trace and every
// message go to standard error): scripts read it.
void PrintFilesWritten(const DownloadContext& context) {
    for (const std::string& path : context.FilesWritten) {
        std::printf("%s\n", path.c_str());
    }
    std::fflush(stdout);
}

// The download itself, the guards held: on a terminal, progress bars (not in a debug run, whose trace
// shares the terminal). `seconds` gets the time it took.
int DownloadWithProgress(const CliOptions& options, DownloadContext& context, double* seconds) {
    const bool terminal = IsInteractive(stderr);
    TerminalUi ui(stderr, stdin, AnswerModeFor(options), terminal && !options.Debug, ConsoleColumns(stderr));
    if (options.Debug) {
        ui.ShareWithTrace();
    }
    const auto started = std::chrono::steady_clock::now();
    const int code = RunCliDownload(options, ui, context, stderr);
    *seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    return code;
}

// The port or adapter as the user gave it, and the device it resolves to when that says more than its
// letter case (Windows names are keyed in lower case).
std::string PortInUseText(const CliOptions& options, const std::string& key) {
    if (options.Link.Way == LinkWay::Network) {
        return "ondravel-cli: the adapter " + options.LinkText + " is in use by another download";
    }
    const std::string& typed = options.LinkText;
    const bool same = std::equal(key.begin(), key.end(), typed.begin(), typed.end(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    });
    return "ondravel-cli: the port " + options.LinkText + (same ? "" : " (" + key + ")") +
           " is in use by another download";
}

int Download(const CliOptions& options) {
    // Refused at once, before anything is touched, when another download uses the port.
    const std::string key = SamePortKey(options.Link);
    SingleInstance port(PortGuardName(key));
    if (!port.Acquire()) {
        std::fprintf(stderr, "%s\n", PortInUseText(options, key).c_str());
        return ExitAnotherCopy;
    }
    // The context holds the 84 KB record buffer: on the heap, not the stack.
    SystemEnvironment machine;
    auto context = std::make_unique<DownloadContext>(ProcessTrace(), machine);
    // A download that ended on this port a moment ago may have left the UPS answering its speed reset.
    context->SerialPortQuietUntil = PortQuietUntil(port.ReadNote(), std::chrono::steady_clock::now(),
                                                   std::chrono::milliseconds(SerialLateAnswerMs));
    double seconds = -1;  // the download has not run
    CliFrontEnd frontEnd([&] { return DownloadWithProgress(options, *context, &seconds); });
    ProgramStartup startup;
    startup.SharedGuard = true;
    startup.TraceOnStandardError = true;
    const int code = RunProgramSession(startup, options.Debug, frontEnd);
    port.WriteNote(PortQuietNote(context->SerialPortQuietUntil));
    port.Release();
    // The trace's last text ends without a line end: the next line starts on its own.
    if (seconds >= 0 && options.Debug) {
        std::fputc('\n', stderr);
    }
    // On a terminal a last line of what it took, after the trace's last line in a debug run.
    if (seconds >= 0 && IsInteractive(stderr)) {
        std::fprintf(
            stderr, "%s\n",
            DownloadSummaryLine(context->FilesWritten.size(), context->ReceivedBytes.Value(), seconds)
                .c_str());
    }
    PrintFilesWritten(*context);
    return code;
}

}  // namespace

int main(int narrowCount, char** narrowValues) {
    ProgramArguments arguments(narrowCount, narrowValues);
    const int argc = arguments.Count();
    char** argv = arguments.Values();
    PrepareConsole();

    CliOptions options;
    std::string error;
    switch (ParseCliOptions(argc, argv, &options, &error)) {
        case CliCommand::Help:
            std::fputs(CliUsageText().c_str(), stdout);
            return ExitDownloaded;
        case CliCommand::Version:
            std::printf("%s\n", CliVersionText().c_str());
            return ExitDownloaded;
        case CliCommand::ListPorts:
            std::fputs(SerialPortListText(ListSerialPorts()).c_str(), stdout);
            return ExitDownloaded;
        case CliCommand::UsageError:
            std::fprintf(stderr, "ondravel-cli: %s\nTry 'ondravel-cli --help' for more information.\n",
                         error.c_str());
            return ExitUsage;
        case CliCommand::Fleet:
            return RunFleetCommand(options);
        case CliCommand::Identify:
            return RunIdentifyCommand(options);
        case CliCommand::Download:
            break;
    }
    try {
        return Download(options);
    } catch (const std::exception& exception) {
        std::fprintf(stderr, "Unexpected error: %s\n", exception.what());
    } catch (...) {
        std::fprintf(stderr, "Unexpected error\n");
    }
    return ExitDownloadFailed;
}
