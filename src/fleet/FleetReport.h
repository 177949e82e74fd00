#pragma once
// How each site of a fleet run ended, and the two forms of the summary: a table for people and
// "fleet-report.csv" for programs (a header line, then one row per site in the file's order).

#include <cstdint>
#include <string>
#include <vector>

namespace ondravel {

extern const char* const FleetReportFileName;  // "fleet-report.csv"

// How a site ended: downloaded; failed (the single download's messages say why); its output files of
// this second existed and --yes was not given, so nothing was downloaded; stopped by an interruption
// of the run, its files incomplete; or never begun because the run was interrupted first.
enum class FleetSiteState { Ok, Failed, NotReplaced, Interrupted, NotStarted };

// The word for a state in the table and the report: "ok", "failed", "not replaced", "interrupted",
// "not started".
const char* FleetStateText(FleetSiteState state);

struct FleetSiteResult {
    std::string Site;
    FleetSiteState State = FleetSiteState::NotStarted;
    int Files = 0;                   // output files written
    int64_t Bytes = 0;               // bytes received from the UPS
    double StartedAt = 0;            // seconds from the run's start to the site's start
    double Seconds = 0;              // from the site's start to its end
    std::string Message;             // the messages the download gave, as the single download shows them
    std::vector<std::string> Paths;  // the files written

    bool Ok() const { return State == FleetSiteState::Ok; }
};

// The table: a header line, then one line a site (site, result, files, bytes, time, message).
std::string FleetSummaryTable(const std::vector<FleetSiteResult>& results);

// The report's text: "site,result,files,bytes,seconds,message", then one row a site; fields holding a
// comma, a quote or a line end are quoted.
std::string FleetReportCsv(const std::vector<FleetSiteResult>& results);

}  // namespace ondravel
