#pragma once
// How each site of a fleet run ended, and the two forms of the summary: a table for people and
// "fleet-report.csv" for programs (a header line, then one row per site in the file's order).

#include <cstdint>
#include <string>
#include <vector>

extern const char* const FleetReportFileName;  // "fleet-report.csv"

struct FleetSiteResult {
    std::string Site;
    bool Ok = false;
    int Files = 0;                   // output files written
    int64_t Bytes = 0;               // bytes received from the UPS
    double StartedAt = 0;            // seconds from the run's start to the site's start
    double Seconds = 0;              // from the site's start to its end
    std::string Message;             // the messages the download gave, as the single download shows them
    std::vector<std::string> Paths;  // the files written
};

// The table: a header line, then one line a site (site, result, files, bytes, time, message).
std::string FleetSummaryTable(const std::vector<FleetSiteResult>& results);

// The report's text: "site,result,files,bytes,seconds,message", then one row a site; fields holding a
// comma, a quote or a line end are quoted.
std::string FleetReportCsv(const std::vector<FleetSiteResult>& results);
