// ondravel-cli: one download from the command line, with the start-up and clean-up of the window
// program (single instance, folders, "-debug" trace) and an exit code that tells how it went.

#include <chrono>
#include <cstdio>
#include <exception>
#include <memory>

#include "app/AppGlobals.h"
#include "app/CommandLine.h"
#include "app/FileSystem.h"
#include "app/Folders.h"
#include "app/ProgramArguments.h"
#include "app/SingleInstance.h"
#include "app/Trace.h"
#include "cli/CliDownload.h"
#include "cli/CliExitCodes.h"
#include "cli/CliOptions.h"
#include "cli/Console.h"
#include "cli/DownloadSummary.h"
#include "cli/FleetCommand.h"
#include "cli/TerminalUi.h"
#include "link/SerialPortList.h"

namespace {

AnswerMode AnswerModeFor(const CliOptions& options) {
    if (options.AssumeYes) {
        return AnswerMode::AssumeYes;
    }
    return IsInteractive(stdin) ? AnswerMode::Ask : AnswerMode::AssumeNo;
}

// Start-up's first trace line comes before the console exists, so it reaches only the trace file.
void TraceBeforeConsole(const char* text) {
    SetTraceConsole(false);
    TraceText(text);
    SetTraceConsole(true);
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

int Download(int argc, char** argv, const CliOptions& options) {
    SingleInstance instance;
    if (!instance.Acquire()) {
        std::fprintf(stderr, "%s\n", AlreadyRunningText);
        return ExitAnotherCopy;
    }
    InitProgramFolder();
    InitCommonDataFolder();
    if (ReadDataFolderState() == DataFolderState::Refused) {
        std::fprintf(stderr, "%s\n", DataFolderRefusedText(DataFolder()).c_str());
    }
    DebugMode = IsDebugArgument(argc, argv);
    TraceBeforeConsole("\nAllocate console ...");
    if (DebugMode) {
        TraceText("Debug screen\n\r");
    }

    // The context holds the 84 KB record buffer: on the heap, not the stack.
    auto context = std::make_unique<DownloadContext>();
    const bool showProgress = IsInteractive(stderr);
    TerminalUi ui(stderr, stdin, AnswerModeFor(options), showProgress, ConsoleColumns(stderr));
    const auto started = std::chrono::steady_clock::now();
    const int code = RunCliDownload(options, ui, *context, stderr);
    if (showProgress) {
        const std::chrono::duration<double> taken = std::chrono::steady_clock::now() - started;
        std::fprintf(
            stderr, "%s\n",
            DownloadSummaryLine(context->FilesWritten.size(), context->ReceivedBytes.Value(), taken.count())
                .c_str());
    }

    instance.Release();
    TraceText("\nFree console ...");
    PrintFilesWritten(*context);
    return code;
}

}  // namespace

int main(int narrowCount, char** narrowValues) {
    ProgramArguments arguments(narrowCount, narrowValues);
    const int argc = arguments.Count();
    char** argv = arguments.Values();
    PrepareConsole();
    LetFileSizeLimitFailWrites();

    CliOptions options;
    std::string error;
    if (IsFleetCommand(argc, argv) && ParseCliOptions(argc, argv, &options, &error) != CliCommand::Help) {
        return RunFleetCommand(argc, argv);
    }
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
        case CliCommand::Download:
            break;
    }
    try {
        return Download(argc, argv, options);
    } catch (const std::exception& exception) {
        std::fprintf(stderr, "Unexpected error: %s\n", exception.what());
    } catch (...) {
        std::fprintf(stderr, "Unexpected error\n");
    }
    return ExitDownloadFailed;
}
