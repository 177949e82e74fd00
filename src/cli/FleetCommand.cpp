#include "cli/FleetCommand.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "base/FileSystem.h"
#include "base/Folders.h"
#include "base/PathText.h"
#include "cli/CliExitCodes.h"
#include "cli/CliFrontEnd.h"
#include "cli/Console.h"
#include "cli/FleetTable.h"
#include "cli/Interruption.h"
#include "download/ChoiceText.h"
#include "fleet/FleetFile.h"
#include "link/SystemEnvironment.h"
#include "program/ProgramSession.h"

namespace ondravel {

namespace {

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

// The run itself, the guard held: the output folder, the sites, the report and the summary.
int RunFleet(const CliOptions& command, std::vector<FleetSite> sites) {
    std::string error;
    if (!PrepareOutFolder(command.Fleet.OutFolder, &error)) {
        std::fprintf(stderr, "ondravel-cli: %s\n", error.c_str());
        return ExitUsage;
    }

    const size_t total = sites.size();
    SystemEnvironment machine;
    FleetRun run(std::move(sites), command.Fleet, machine);
    // Before the run's threads exist: they inherit what the watch sets up.
    InterruptionWatch watch([&run] { run.Interrupt(); });
    RunWithTable(run, total);

    // The report first: after an interruption the terminal may be gone, and a second interruption may
    // end the program once the report is on disk.
    const std::vector<FleetSiteResult>& results = run.Results();
    const std::string reportPath = command.Fleet.OutFolder + PathSeparator + FleetReportFileName;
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
    return code;
}

}  // namespace

int RunFleetCommand(const CliOptions& command) {
    std::string error;
    std::string text;
    if (IsFolder(command.FleetFile)) {
        std::fprintf(stderr,
                     "ondravel-cli: the fleet file %s is a folder; give the file that lists the sites\n",
                     ShownText(command.FleetFile, 200).c_str());
        return ExitUsage;
    }
    if (!ReadWholeFile(command.FleetFile, &text)) {
        std::fprintf(stderr, "ondravel-cli: cannot read the fleet file %s\n", command.FleetFile.c_str());
        return ExitUsage;
    }
    std::vector<FleetSite> sites;
    if (!ParseFleetFile(text, &sites, &error)) {
        std::fprintf(stderr, "ondravel-cli: %s: %s\n", command.FleetFile.c_str(), error.c_str());
        return ExitUsage;
    }

    // One fleet run is one copy of the program: it may use any port, so it holds the guard alone and
    // no other copy (a single download, a window program) opens a port meanwhile. Each site keeps its own
    // trace, so the program's is not started; the sites write into the fleet's folders, not the data folder.
    ProgramStartup startup;
    startup.Trace = false;
    startup.Notice = DataFolderNotice::None;
    CliFrontEnd frontEnd([&command, &sites] { return RunFleet(command, std::move(sites)); });
    return RunProgramSession(startup, command.Debug, frontEnd);
}

}  // namespace ondravel
