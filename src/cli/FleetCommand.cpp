#include "cli/FleetCommand.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "app/ChoiceText.h"
#include "app/CommandLine.h"
#include "app/FileSystem.h"
#include "app/Folders.h"
#include "app/PathText.h"
#include "app/SingleInstance.h"
#include "cli/CliExitCodes.h"
#include "cli/Console.h"
#include "cli/FleetTable.h"
#include "cli/Interruption.h"
#include "fleet/FleetFile.h"

namespace {

constexpr int MaxJobs = 1024;

bool TakeValue(int argc, char** argv, int* i, const std::string& name, std::string* value,
               std::string* error) {
    const std::string arg = argv[*i];
    if (arg.size() > name.size() && arg.compare(0, name.size() + 1, name + "=") == 0) {
        *value = arg.substr(name.size() + 1);
        return true;
    }
    if (*i + 1 >= argc || std::string(argv[*i + 1]).rfind("--", 0) == 0) {
        *error = name + " needs a value";
        return false;
    }
    *value = argv[++*i];
    return true;
}

bool Matches(const std::string& arg, const char* name) {
    const std::string option = name;
    return arg == option || arg.rfind(option + "=", 0) == 0;
}

bool ParseJobs(const std::string& text, int* jobs, std::string* error) {
    long value = 0;
    bool digits = !text.empty() && text.size() <= 5;
    for (char c : text) {
        digits = digits && c >= '0' && c <= '9';
    }
    if (digits) {
        value = std::stol(text);
    }
    if (!digits || value < 1 || value > MaxJobs) {
        *error = "--jobs must be a number from 1 to " + std::to_string(MaxJobs) + ", not '" + text + "'";
        return false;
    }
    *jobs = static_cast<int>(value);
    return true;
}

bool ReadText(const std::string& path, std::string* text) {
    std::FILE* in = OpenFile(path, "rb");
    if (in == nullptr) {
        return false;
    }
    text->clear();
    char chunk[65536];
    size_t read = 0;
    while ((read = std::fread(chunk, 1, sizeof chunk, in)) > 0) {
        text->append(chunk, read);
    }
    const bool whole = std::ferror(in) == 0;
    std::fclose(in);
    return whole;
}

int UsageError(const std::string& error) {
    std::fprintf(stderr, "ondravel-cli: %s\nTry 'ondravel-cli --help' for more information.\n",
                 error.c_str());
    return ExitUsage;
}

bool PrepareOutFolder(const std::string& folder, std::string* error) {
    std::error_code code;
    std::filesystem::create_directories(PathFromText(folder), code);
    if (!IsFolder(folder)) {
        *error = "cannot make the output folder " + folder;
        return false;
    }
    if (!IsWritableFolder(folder)) {
        *error = "cannot write in folder " + folder;
        return false;
    }
    return true;
}

// The report takes its name only once it is whole.
bool WriteReport(const std::string& path, const std::string& csv) {
    const std::string partial = path + ".part";
    std::FILE* out = OpenFile(partial, "wb");
    if (out == nullptr) {
        return false;
    }
    const bool written = std::fwrite(csv.data(), 1, csv.size(), out) == csv.size();
    if (std::fclose(out) != 0 || !written) {
        return false;
    }
    std::error_code error;
    std::filesystem::rename(PathFromText(partial), PathFromText(path), error);
    return !error;
}

// A line for each site that ended since the last call; `shown` counts those already printed.
void PrintEndedSites(const FleetRun& run, size_t total, size_t* shown) {
    for (const FleetSiteResult& result : run.EndedSince(*shown)) {
        ++*shown;
        std::fprintf(stderr, "%s\n", FleetProgressLine(result, *shown, total).c_str());
    }
    std::fflush(stderr);
}

// The live table on a terminal that can move its cursor, plain lines as sites end on a console that
// cannot; nothing on a pipe or a file.
void RunWithTable(FleetRun& run, size_t total) {
    if (!IsInteractive(stderr)) {
        run.Run();
        return;
    }
    if (!EnableCursorSequences(stderr)) {
        size_t shown = 0;
        run.Run([&] { PrintEndedSites(run, total, &shown); });
        PrintEndedSites(run, total, &shown);
        return;
    }
    FleetTable table(stderr);
    run.Run([&] {
        // The window's size is read each time: the table follows it as the user resizes.
        table.Draw(run.Running(), run.Finished(), total, ConsoleColumns(stderr), ConsoleRows(stderr));
    });
    table.Clear();
}

// 1 when a site failed, else 4 when a site's existing files were kept, else 0.
int FleetExitCode(const std::vector<FleetSiteResult>& results) {
    const auto any = [&results](FleetSiteState state) {
        return std::any_of(results.begin(), results.end(),
                           [state](const FleetSiteResult& result) { return result.State == state; });
    };
    if (any(FleetSiteState::Failed)) {
        return ExitDownloadFailed;
    }
    return any(FleetSiteState::NotReplaced) ? ExitNotReplaced : ExitDownloaded;
}

}  // namespace

bool IsFleetCommand(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (Matches(argv[i], "--fleet")) {
            return true;
        }
    }
    return false;
}

bool ParseFleetCommandLine(int argc, char** argv, FleetCommandLine* command, std::string* error) {
    *command = FleetCommandLine();
    int first = 1;
    if (IsDebugArgument(argc, argv)) {
        command->Options.Debug = true;
        first = 2;
    }
    bool fleetGiven = false;
    bool jobsGiven = false;
    bool outGiven = false;
    for (int i = first; i < argc; ++i) {
        const std::string arg = argv[i];
        std::string value;
        if (Matches(arg, "--fleet") || Matches(arg, "--jobs") || Matches(arg, "--out")) {
            const std::string name = arg.substr(0, arg.find('='));
            bool& given = name == "--fleet" ? fleetGiven : name == "--jobs" ? jobsGiven : outGiven;
            if (given) {
                *error = name + " given twice";
                return false;
            }
            given = true;
            if (!TakeValue(argc, argv, &i, name, &value, error)) {
                return false;
            }
            if (name == "--fleet") {
                command->FleetFile = value;
            } else if (name == "--jobs") {
                if (!ParseJobs(value, &command->Options.Jobs, error)) {
                    return false;
                }
            } else {
                command->Options.OutFolder = value;
            }
        } else if (arg == "--yes") {
            command->Options.ReplaceExisting = true;
        } else {
            *error = arg == "-debug" ? "-debug must be the first argument"
                                     : "'" + arg + "' does not go with --fleet (--jobs, --out and --yes do)";
            return false;
        }
    }
    if (command->Options.OutFolder.empty()) {
        *error = "--out needs a folder";
        return false;
    }
    return true;
}

int RunFleetCommand(int argc, char** argv) {
    FleetCommandLine command;
    std::string error;
    if (!ParseFleetCommandLine(argc, argv, &command, &error)) {
        return UsageError(error);
    }
    std::string text;
    if (IsFolder(command.FleetFile)) {
        std::fprintf(stderr,
                     "ondravel-cli: the fleet file %s is a folder; give the file that lists the sites\n",
                     ShownText(command.FleetFile, 200).c_str());
        return ExitUsage;
    }
    if (!ReadText(command.FleetFile, &text)) {
        std::fprintf(stderr, "ondravel-cli: cannot read the fleet file %s\n", command.FleetFile.c_str());
        return ExitUsage;
    }
    std::vector<FleetSite> sites;
    if (!ParseFleetFile(text, &sites, &error)) {
        std::fprintf(stderr, "ondravel-cli: %s: %s\n", command.FleetFile.c_str(), error.c_str());
        return ExitUsage;
    }

    // One fleet run is one copy of the program: it holds the guard like a single download, so no other
    // copy opens the same serial ports meanwhile.
    SingleInstance instance;
    if (!instance.Acquire()) {
        std::fprintf(stderr, "%s\n", AlreadyRunningText);
        return ExitAnotherCopy;
    }
    InitProgramFolder();
    InitCommonDataFolder();
    if (!PrepareOutFolder(command.Options.OutFolder, &error)) {
        std::fprintf(stderr, "ondravel-cli: %s\n", error.c_str());
        return ExitUsage;
    }

    const size_t total = sites.size();
    FleetRun run(std::move(sites), command.Options);
    // Before the run's threads exist: they inherit what the watch sets up.
    InterruptionWatch watch([&run] { run.Interrupt(); });
    RunWithTable(run, total);

    // The report first: after an interruption the terminal may be gone, and a second interruption may
    // end the program once the report is on disk.
    const std::vector<FleetSiteResult>& results = run.Results();
    const std::string reportPath = command.Options.OutFolder + PathSeparator + FleetReportFileName;
    int code = FleetExitCode(results);
    const bool written = WriteReport(reportPath, FleetReportCsv(results));
    watch.ReportWritten();
    std::fputs(FleetSummaryTable(results).c_str(), stdout);
    std::fflush(stdout);
    if (!written) {
        std::fprintf(stderr, "Cannot write %s\n", reportPath.c_str());
        code = ExitDownloadFailed;
    }
    if (watch.ExitCode() != 0) {
        std::fprintf(stderr, "Interrupted: no further site was started; %s tells each site's state\n",
                     reportPath.c_str());
        code = watch.ExitCode();
    }
    instance.Release();
    return code;
}
