#pragma once
// How each site of a fleet run ended, and the forms of the summary: a table for people,
// "fleet-report.csv" for programs and spreadsheets (a header line, then one row per site in the file's
// order; RFC 4180 quoting, UTF-8) and "fleet-report.json" with the same rows.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace ondravel {

extern const char* const FleetReportFileName;      // "fleet-report.csv"
extern const char* const FleetReportJsonFileName;  // "fleet-report.json"

// How a site ended: downloaded; failed (the single download's messages say why); its output files of
// this second existed and --yes was not given, so nothing was downloaded; stopped by an interruption
// of the run, its files incomplete; or never begun because the run was interrupted first.
enum class FleetSiteState { Ok, Failed, NotReplaced, Interrupted, NotStarted };

// The word for a state in the table and the report: "ok", "failed", "not replaced", "interrupted",
// "not started".
const char* FleetStateText(FleetSiteState state);

// The state of a report's word; false for a word that is none.
bool FleetStateOfText(const std::string& text, FleetSiteState* state);

// Why a site did not end ok, in a word that stays the same from release to release, for programs that
// read the report ("" for ok):
//   no-answer      the UPS did not answer, or the connection broke off (a second try may mend it)
//   refused        the adapter could not be connected (refused, unreachable; a second try may mend it)
//   bad-answer     the UPS answered wrongly: a check failed, a record was broken (a second try may mend it)
//   port-error     the serial port could not be opened
//   bad-address    the address or port was refused as input before anything was sent
//   unresolved     the host name did not resolve
//   file-error     an output file or the site's folder could not be written or replaced
//   not-replaced   the site's files of this second existed and --yes was not given
//   interrupted    the run was interrupted while the site ran
//   not-started    the run was interrupted before the site began
namespace FleetReason {
extern const char* const NoAnswer;
extern const char* const Refused;
extern const char* const BadAnswer;
extern const char* const PortError;
extern const char* const BadAddress;
extern const char* const Unresolved;
extern const char* const FileError;
extern const char* const NotReplaced;
extern const char* const Interrupted;
extern const char* const NotStarted;
}  // namespace FleetReason

// True for the reasons a second try can mend: no-answer, refused, bad-answer.
bool IsRetryReason(const std::string& reason);

struct FleetSiteResult {
    std::string Site;
    FleetSiteState State = FleetSiteState::NotStarted;
    int Files = 0;                   // output files written
    int64_t Bytes = 0;               // bytes received from the UPS
    double StartedAt = 0;            // seconds from the run's start to the site's start
    double Seconds = 0;              // from the site's start to its end
    std::string Message;             // the messages the download gave, as the single download shows them
    std::vector<std::string> Paths;  // the files written
    std::string Reason;              // FleetReason's word; "" for ok

    // What the download learned of the UPS ("" when it did not get so far).
    std::string FamilyFound;   // "kazur" or "vorne"
    std::string KazurKind;     // "block" or "memory"
    std::string SerialNumber;  // KAZUR: the identification's; VORNE: its identification number
    std::string Model;
    std::string Firmware;

    std::string Link;       // the link as the fleet file wrote it, with the address a name resolved to
    std::string StartTime;  // ISO 8601 local time with its offset; "" for a site not started
    int Tries = 0;          // downloads begun: 1, and one more for each retry
    int64_t FileBytes = 0;  // the size of the files written, together
    std::string Run;        // the run the site's files come from: its start time, ISO 8601 with milliseconds

    bool Ok() const { return State == FleetSiteState::Ok; }
};
// The table: a header line, then one line a site (site, result, files, bytes, time, message).
std::string FleetSummaryTable(const std::vector<FleetSiteResult>& results);

// The report's columns, in their order: "site,result,files,bytes,seconds,message" first, as they have
// always been, then reason, family, kazur_kind, serial_number, model, firmware, link, start_time,
// duration (ISO 8601, "PT12.34S"), tries, file_names (one space between them), file_bytes, run.
const std::vector<std::string>& FleetReportColumns();

// A result's fields in the columns' order.
std::vector<std::string> FleetReportFields(const FleetSiteResult& result);

// The report's text: the columns' line, then one row a site; fields holding a comma, a quote, a line
// end or a blank at either end are quoted (RFC 4180); one line end (LF) after each row.
std::string FleetReportCsv(const std::vector<FleetSiteResult>& results);

// The same rows as a JSON array of objects, one a site, keyed by the columns' names; the numbers
// (files, bytes, seconds, tries, file_bytes) as numbers.
std::string FleetReportJson(const std::vector<FleetSiteResult>& results);

// A report read back: the rows of a fleet-report.csv, each field by its column's name (the report of
// an older release has fewer columns). False, with the reason in `error`, for a text that is no such
// report.
using FleetReportRow = std::map<std::string, std::string>;
bool ReadFleetReportCsv(const std::string& text, std::vector<FleetReportRow>* rows, std::string* error);

// A row read back as a result again (its files' paths aside).
FleetSiteResult ResultOfReportRow(const FleetReportRow& row);

}  // namespace ondravel
