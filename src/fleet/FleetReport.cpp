/*
 * Renders the results of a fleet run as an aligned text table and as CSV. Both walk the results in
 * the order given and share the state words and the time format, so the two forms agree on them.
 */
#include "fleet/FleetReport.h"

#include <algorithm>
#include <cstdio>

namespace ondravel {

const char* const FleetReportFileName = "fleet-report.csv";

namespace {

std::string Seconds(double seconds) {
    char text[32];
    std::snprintf(text, sizeof(text), "%.2f", seconds);
    return text;
}

// A field with a special character is wrapped in quotes and its own quotes are doubled: a "b"
// becomes "a ""b""".
std::string CsvField(const std::string& field) {
    if (field.find_first_of(",\"\r\n") == std::string::npos) {
        return field;
    }
    std::string quoted = "\"";
    for (char c : field) {
        quoted += c;
        if (c == '"') {
            quoted += '"';
        }
    }
    return quoted + "\"";
}

// The comparison comes before the subtraction because size_t would wrap to a huge count for a text
// longer than `width`.
std::string Padded(const std::string& text, size_t width) {
    return text + std::string(width > text.size() ? width - text.size() : 0, ' ');
}

}  // namespace

const char* FleetStateText(FleetSiteState state) {
    switch (state) {
        case FleetSiteState::Ok:
            return "ok";
        case FleetSiteState::Failed:
            return "failed";
        case FleetSiteState::NotReplaced:
            return "not replaced";
        case FleetSiteState::Interrupted:
            return "interrupted";
        case FleetSiteState::NotStarted:
            return "not started";
    }
    // Reached only by a value outside the enumerators, since the switch returns for each of them.
    return "failed";
}

std::string FleetSummaryTable(const std::vector<FleetSiteResult>& results) {
    // Starts at the length of "SITE", so the heading fits when the names are shorter.
    size_t nameWidth = 4;
    for (const FleetSiteResult& r : results) {
        nameWidth = std::max(nameWidth, r.Site.size());
    }
    std::string table = Padded("SITE", nameWidth) + "  RESULT        FILES       BYTES     TIME  MESSAGE\n";
    for (const FleetSiteResult& r : results) {
        char numbers[80];
        // These widths match the spacing of the header text, so change both together; 12 is the
        // length of "not replaced", the longest state word. The message is appended outside the
        // buffer, so its length is not limited by it.
        std::snprintf(numbers, sizeof(numbers), "  %-12s  %5d  %10lld  %6ss  ", FleetStateText(r.State),
                      r.Files, static_cast<long long>(r.Bytes), Seconds(r.Seconds).c_str());
        table += Padded(r.Site, nameWidth) + numbers + r.Message + "\n";
    }
    return table;
}

std::string FleetReportCsv(const std::vector<FleetSiteResult>& results) {
    std::string csv = "site,result,files,bytes,seconds,message\n";
    for (const FleetSiteResult& r : results) {
        csv += CsvField(r.Site) + "," + FleetStateText(r.State) + "," + std::to_string(r.Files) + "," +
               std::to_string(r.Bytes) + "," + Seconds(r.Seconds) + "," + CsvField(r.Message) + "\n";
    }
    return csv;
}

}  // namespace ondravel
