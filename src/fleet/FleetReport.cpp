#include "fleet/FleetReport.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <set>

#include "fleet/InterruptedText.h"

namespace ondravel {

const char* const FleetReportFileName = "fleet-report.csv";
const char* const FleetReportJsonFileName = "fleet-report.json";

namespace FleetReason {
const char* const NoAnswer = "no-answer";
const char* const Refused = "refused";
const char* const BadAnswer = "bad-answer";
const char* const PortError = "port-error";
const char* const BadAddress = "bad-address";
const char* const Unresolved = "unresolved";
const char* const FileError = "file-error";
const char* const NotReplaced = "not-replaced";
const char* const Interrupted = "interrupted";
const char* const NotStarted = "not-started";
}  // namespace FleetReason

namespace {

std::string Seconds(double seconds) {
    char text[32];
    std::snprintf(text, sizeof(text), "%.2f", seconds);
    return text;
}

std::string CsvField(const std::string& field) {
    const bool blankEnd = !field.empty() && (field.front() == ' ' || field.back() == ' ');
    if (field.find_first_of(",\"\r\n") == std::string::npos && !blankEnd) {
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

// A JSON string: quotes, backslashes and control characters escaped; other bytes (UTF-8) as they are.
std::string JsonString(const std::string& text) {
    std::string json = "\"";
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            json += '\\';
            json += static_cast<char>(c);
        } else if (c < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof(escaped), "\\u%04x", c);
            json += escaped;
        } else {
            json += static_cast<char>(c);
        }
    }
    return json + "\"";
}

// RFC 4180 records: fields between commas, a quoted field may hold commas, quotes (doubled) and line
// ends. False when a quote is left open.
bool CsvRecords(const std::string& text, std::vector<std::vector<std::string>>* records) {
    std::vector<std::string> record;
    std::string field;
    bool quoted = false;
    bool any = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                field += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                field += c;
            }
            continue;
        }
        if (c == '"') {
            quoted = true;
            any = true;
        } else if (c == ',') {
            record.push_back(field);
            field.clear();
            any = true;
        } else if (c == '\n' || c == '\r') {
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
                ++i;
            }
            if (any || !field.empty()) {
                record.push_back(field);
                records->push_back(record);
            }
            record.clear();
            field.clear();
            any = false;
        } else {
            field += c;
        }
    }
    if (quoted) {
        return false;
    }
    if (any || !field.empty()) {
        record.push_back(field);
        records->push_back(record);
    }
    return true;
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

const std::vector<std::string>& FleetReportColumns() {
    static const std::vector<std::string> columns = {
        "site",     "result",     "files",         "bytes",      "seconds",  "message", "reason",
        "family",   "kazur_kind", "serial_number", "model",      "firmware", "link",    "start_time",
        "duration", "tries",      "file_names",    "file_bytes", "run"};
    return columns;
}

std::vector<std::string> FleetReportFields(const FleetSiteResult& r) {
    return {r.Site,
            FleetStateText(r.State),
            std::to_string(r.Files),
            std::to_string(r.Bytes),
            Seconds(r.Seconds),
            r.Message,
            r.Reason,
            r.FamilyFound,
            r.KazurKind,
            r.SerialNumber,
            r.Model,
            r.Firmware,
            r.Link,
            r.StartTime,
            r.StartTime.empty() ? std::string() : "PT" + Seconds(r.Seconds) + "S",
            std::to_string(r.Tries),
            FileNames(r.Paths),
            std::to_string(r.FileBytes),
            r.Run};
}

std::string FleetReportCsv(const std::vector<FleetSiteResult>& results) {
    const auto row = [](const std::vector<std::string>& fields) {
        std::string line;
        for (size_t i = 0; i < fields.size(); ++i) {
            line += (i > 0 ? "," : "") + CsvField(fields[i]);
        }
        return line + "\n";
    };
    std::string csv = row(FleetReportColumns());
    for (const FleetSiteResult& r : results) {
        csv += row(FleetReportFields(r));
    }
    return csv;
}

std::string FleetReportJson(const std::vector<FleetSiteResult>& results) {
    static const std::set<std::string> numbers = {"files", "bytes", "seconds", "tries", "file_bytes"};
    const std::vector<std::string>& columns = FleetReportColumns();
    std::string json = "[";
    for (size_t r = 0; r < results.size(); ++r) {
        const std::vector<std::string> fields = FleetReportFields(results[r]);
        json += r > 0 ? ",\n  {" : "\n  {";
        for (size_t i = 0; i < columns.size(); ++i) {
            json += (i > 0 ? ", " : "") + JsonString(columns[i]) + ": " +
                    (numbers.count(columns[i]) != 0 ? fields[i] : JsonString(fields[i]));
        }
        json += "}";
    }
    return json + (results.empty() ? "]\n" : "\n]\n");
}

bool FleetStateOfText(const std::string& text, FleetSiteState* state) {
    for (FleetSiteState candidate : {FleetSiteState::Ok, FleetSiteState::Failed, FleetSiteState::NotReplaced,
                                     FleetSiteState::Interrupted, FleetSiteState::NotStarted}) {
        if (text == FleetStateText(candidate)) {
            *state = candidate;
            return true;
        }
    }
    return false;
}

bool IsRetryReason(const std::string& reason) {
    return reason == FleetReason::NoAnswer || reason == FleetReason::Refused ||
           reason == FleetReason::BadAnswer;
}

bool ReadFleetReportCsv(const std::string& text, std::vector<FleetReportRow>* rows, std::string* error) {
    rows->clear();
    std::vector<std::vector<std::string>> records;
    if (!CsvRecords(text, &records) || records.empty()) {
        *error = "not a fleet report: a line's quotes are not closed, or it is empty";
        return false;
    }
    const std::vector<std::string>& header = records[0];
    if (header.size() < 2 || header[0] != "site" || header[1] != "result") {
        *error = "not a fleet report: its first line does not begin with site,result";
        return false;
    }
    for (size_t r = 1; r < records.size(); ++r) {
        FleetReportRow row;
        for (size_t i = 0; i < header.size() && i < records[r].size(); ++i) {
            row[header[i]] = records[r][i];
        }
        FleetSiteState state = FleetSiteState::Failed;
        if (!FleetStateOfText(row["result"], &state)) {
            *error = "not a fleet report: row " + std::to_string(r + 1) + " has the result '" +
                     row["result"].substr(0, 40) + "'";
            return false;
        }
        rows->push_back(row);
    }
    return true;
}

FleetSiteResult ResultOfReportRow(const FleetReportRow& row) {
    const auto field = [&row](const char* name) {
        const auto found = row.find(name);
        return found != row.end() ? found->second : std::string();
    };
    const auto number = [&field](const char* name) {
        const std::string text = field(name);
        return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos && text.size() < 18
                   ? std::stoll(text)
                   : 0LL;
    };
    FleetSiteResult result;
    result.Site = field("site");
    FleetStateOfText(field("result"), &result.State);
    result.Files = static_cast<int>(number("files"));
    result.Bytes = number("bytes");
    result.Seconds = std::strtod(field("seconds").c_str(), nullptr);
    result.Message = field("message");
    result.Reason = field("reason");
    result.FamilyFound = field("family");
    result.KazurKind = field("kazur_kind");
    result.SerialNumber = field("serial_number");
    result.Model = field("model");
    result.Firmware = field("firmware");
    result.Link = field("link");
    result.StartTime = field("start_time");
    result.Tries = static_cast<int>(number("tries"));
    result.FileBytes = number("file_bytes");
    result.Run = field("run");
    std::string names = field("file_names");
    for (size_t start = 0; start < names.size();) {
        const size_t space = names.find(' ', start);
        result.Paths.push_back(
            names.substr(start, space == std::string::npos ? std::string::npos : space - start));
        start = space == std::string::npos ? names.size() : space + 1;
    }
    return result;
}

}  // namespace ondravel
