#include "cli/FleetCommand.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <system_error>

#include "base/FileSystem.h"
#include "base/Folders.h"
#include "base/PathText.h"
#include "cli/CliExitCodes.h"
#include "cli/CliFrontEnd.h"
#include "cli/Console.h"
#include "cli/FleetLog.h"
#include "cli/FleetTable.h"
#include "cli/Interruption.h"
#include "download/ChoiceText.h"
#include "fleet/FleetFile.h"
#include "fleet/WallClock.h"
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
        std::fprintf(stderr, "%s\n",
                     FleetEndLine(result, *shown, total, IsoLocalTime(std::time(nullptr))).c_str());
    }
    std::fflush(stderr);
}

// Lines for a log: each site as it ends, and the counts every minute.
void RunWithLines(FleetRun& run, size_t total) {
    using Clock = std::chrono::steady_clock;
    constexpr auto CountsEvery = std::chrono::minutes(1);
    size_t shown = 0;
    Clock::time_point nextCounts = Clock::now() + CountsEvery;
    run.Run([&] {
        PrintEndedSites(run, total, &shown);
        if (Clock::now() >= nextCounts) {
            nextCounts += CountsEvery;
            std::fprintf(stderr, "%s\n",
                         FleetCountsLine(run.EndedSince(0), total, run.Running().size(),
                                         IsoLocalTime(std::time(nullptr)))
                             .c_str());
            std::fflush(stderr);
        }
    });
    PrintEndedSites(run, total, &shown);
}

// The live table on a terminal that can move its cursor; lines as sites end everywhere else.
void RunWithTable(FleetRun& run, size_t total) {
    if (WantsLogLines(IsInteractive(stderr), std::getenv("TERM")) || !EnableCursorSequences(stderr)) {
        RunWithLines(run, total);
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

// The sites of an earlier run's report that run again: failed, interrupted, not started, not replaced
// when --yes is given, and those the report does not list; the others keep their row.
struct FleetPlan {
    std::vector<FleetSite> run;                   // in the file's order
    std::map<std::string, FleetSiteResult> kept;  // by site name
    std::vector<std::string> order;               // every site's name, in the file's order
};

FleetPlan PlanRerun(std::vector<FleetSite> sites, const std::vector<FleetReportRow>* rows, bool yes) {
    FleetPlan plan;
    std::map<std::string, const FleetReportRow*> earlier;
    if (rows != nullptr) {
        for (const FleetReportRow& row : *rows) {
            earlier[row.at("site")] = &row;
        }
    }
    for (FleetSite& site : sites) {
        plan.order.push_back(site.Name);
        const auto found = earlier.find(site.Name);
        if (found != earlier.end()) {
            FleetSiteResult result = ResultOfReportRow(*found->second);
            const bool again = result.State == FleetSiteState::Failed ||
                               result.State == FleetSiteState::Interrupted ||
                               result.State == FleetSiteState::NotStarted ||
                               (result.State == FleetSiteState::NotReplaced && yes);
            if (!again) {
                if (result.Run.empty()) {
                    result.Run = "earlier";  // a report of a release that did not name its runs
                }
                plan.kept[site.Name] = result;
                continue;
            }
        }
        plan.run.push_back(std::move(site));
    }
    return plan;
}

// The run itself, the guard held: the output folder, the sites, the report and the summary.
int RunFleet(const CliOptions& command, FleetPlan plan) {
    std::string error;
    if (!PrepareOutFolder(command.Fleet.OutFolder, &error)) {
        std::fprintf(stderr, "ondravel-cli: %s\n", error.c_str());
        return ExitUsage;
    }

    const size_t total = plan.run.size();
    SystemEnvironment machine;
    FleetOptions options = command.Fleet;
    options.RunName = IsoLocalTimeNowMs();
    FleetRun run(std::move(plan.run), options, machine);
    // Before the run's threads exist: they inherit what the watch sets up.
    InterruptionWatch watch([&run] { run.Interrupt(); });
    RunWithTable(run, total);

    // The report first: after an interruption the terminal may be gone, and a second interruption may
    // end the program once the report is on disk.
    std::map<std::string, FleetSiteResult> ran;
    for (const FleetSiteResult& result : run.Results()) {
        ran[result.Site] = result;
    }
    std::vector<FleetSiteResult> results;
    for (const std::string& name : plan.order) {
        results.push_back(ran.count(name) != 0 ? ran.at(name) : plan.kept.at(name));
    }
    const std::string reportPath = command.Fleet.OutFolder + PathSeparator + FleetReportFileName;
    const std::string jsonPath = command.Fleet.OutFolder + PathSeparator + FleetReportJsonFileName;
    int code = FleetExitCode(results);
    bool written = WriteReport(reportPath, FleetReportCsv(results));
    const bool jsonWritten = !command.Json || WriteReport(jsonPath, FleetReportJson(results));
    watch.ReportWritten();
    std::fputs(FleetSummaryTable(results).c_str(), stdout);
    std::fflush(stdout);
    if (!written) {
        std::fprintf(stderr, "Cannot write %s\n", reportPath.c_str());
        code = ExitDownloadFailed;
    }
    if (!jsonWritten) {
        std::fprintf(stderr, "Cannot write %s\n", jsonPath.c_str());
        code = ExitDownloadFailed;
    }
    if (watch.ExitCode() != 0) {
        std::fprintf(stderr, "Interrupted: no further site was started; %s tells each site's state\n",
                     reportPath.c_str());
        code = watch.ExitCode();
    }
    return code;
}

// The whole of a file, or of standard input for "-"; false with the system's reason.
bool ReadInput(const std::string& path, std::string* text, std::string* reason) {
    std::FILE* in = path == "-" ? stdin : OpenFile(path, "rb");
    if (in == nullptr) {
        *reason = std::strerror(errno);
        return false;
    }
    char buffer[65536];
    size_t read = 0;
    while ((read = std::fread(buffer, 1, sizeof(buffer), in)) > 0) {
        text->append(buffer, read);
    }
    const bool failed = std::ferror(in) != 0;
    const int code = errno;
    if (in != stdin) {
        std::fclose(in);
    }
    if (failed) {
        *reason = std::strerror(code);
    }
    return !failed;
}

}  // namespace

int RunFleetCommand(const CliOptions& command) {
    std::string error;
    std::string text;
    const std::string shownFile = command.FleetFile == "-" ? "standard input" : command.FleetFile;
    if (command.FleetFile != "-" && IsFolder(command.FleetFile)) {
        std::fprintf(stderr,
                     "ondravel-cli: the fleet file %s is a folder; give the file that lists the sites\n",
                     ShownText(command.FleetFile, 200).c_str());
        return ExitUsage;
    }
    if (!ReadInput(command.FleetFile, &text, &error)) {
        std::fprintf(stderr, "ondravel-cli: cannot read the fleet file %s: %s\n", shownFile.c_str(),
                     error.c_str());
        return ExitUsage;
    }
    std::vector<FleetSite> sites;
    if (!ParseFleetFile(text, &sites, &error)) {
        // Every bad line, each on its own, before anything is contacted.
        size_t start = 0;
        while (start <= error.size()) {
            const size_t end = std::min(error.find('\n', start), error.size());
            std::fprintf(stderr, "ondravel-cli: %s: %s\n", shownFile.c_str(),
                         error.substr(start, end - start).c_str());
            start = end + 1;
        }
        return ExitUsage;
    }
    std::vector<FleetReportRow> rows;
    if (!command.RerunReport.empty()) {
        std::string report;
        if (IsFolder(command.RerunReport) || !ReadInput(command.RerunReport, &report, &error)) {
            std::fprintf(stderr, "ondravel-cli: cannot read the report %s: %s\n", command.RerunReport.c_str(),
                         IsFolder(command.RerunReport) ? "it is a folder" : error.c_str());
            return ExitUsage;
        }
        if (!ReadFleetReportCsv(report, &rows, &error)) {
            std::fprintf(stderr, "ondravel-cli: %s: %s\n", command.RerunReport.c_str(), error.c_str());
            return ExitUsage;
        }
    }
    FleetPlan plan = PlanRerun(std::move(sites), command.RerunReport.empty() ? nullptr : &rows,
                               command.Fleet.ReplaceExisting);

    // One fleet run is one copy of the program: it may use any port, so it holds the guard alone and
    // no other copy (a single download, a window program) opens a port meanwhile. Each site keeps its own
    // trace, so the program's is not started; the sites write into the fleet's folders, not the data folder.
    ProgramStartup startup;
    startup.Trace = false;
    startup.Notice = DataFolderNotice::None;
    CliFrontEnd frontEnd([&command, &plan] { return RunFleet(command, std::move(plan)); });
    return RunProgramSession(startup, command.Debug, frontEnd);
}

}  // namespace ondravel
