// ondravel-cli: one download from the command line, or a fleet run, inside the start-up and clean-up
// every program shares (ProgramSession.h: single instance, folders, "-debug" trace), with an exit code
// that tells how it went.

#include <chrono>
#include <cstdio>
#include <exception>
#include <memory>

#include "app/AppGlobals.h"
#include "app/ProgramArguments.h"
#include "app/ProgramSession.h"
#include "app/Trace.h"
#include "cli/CliDownload.h"
#include "cli/CliExitCodes.h"
#include "cli/CliFrontEnd.h"
#include "cli/CliOptions.h"
#include "cli/Console.h"
#include "cli/DownloadSummary.h"
#include "cli/FleetCommand.h"
#include "cli/TerminalUi.h"
#include "link/SerialPortList.h"

using namespace ondravel;

namespace {

AnswerMode AnswerModeFor(const CliOptions& options) {
    if (options.AssumeYes) {
        return AnswerMode::AssumeYes;
    }
    return IsInteractive(stdin) ? AnswerMode::Ask : AnswerMode::AssumeNo;
}

// The files go to standard output after the trace has ended, one path a line, so that a script finds
// them as the last lines even in a debug run (where the trace shares standard output).
void PrintFilesWritten(const DownloadContext& context) {
    if (DebugMode && !context.FilesWritten.empty()) {
        std::fputc('\n', stdout);
    }
    for (const std::string& path : context.FilesWritten) {
        std::printf("%s\n", path.c_str());
    }
    std::fflush(stdout);
}

// The download itself, the guard held: on a terminal, progress bars and a last line of what it took.
int DownloadWithProgress(const CliOptions& options, DownloadContext& context) {
    const bool showProgress = IsInteractive(stderr);
    TerminalUi ui(stderr, stdin, AnswerModeFor(options), showProgress, ConsoleColumns(stderr));
    const auto started = std::chrono::steady_clock::now();
    const int code = RunCliDownload(options, ui, context, stderr);
    if (showProgress) {
        const std::chrono::duration<double> taken = std::chrono::steady_clock::now() - started;
        std::fprintf(
            stderr, "%s\n",
            DownloadSummaryLine(context.FilesWritten.size(), context.ReceivedBytes.Value(), taken.count())
                .c_str());
    }
    return code;
}

int Download(const CliOptions& options) {
    // The context holds the 84 KB record buffer: on the heap, not the stack.
    auto context = std::make_unique<DownloadContext>(ProcessTrace());
    CliFrontEnd frontEnd([&] { return DownloadWithProgress(options, *context); });
    const int code = RunProgramSession(ProgramStartup(), options.Debug, frontEnd);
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
