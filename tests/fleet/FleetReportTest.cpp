// The fleet's report as a team files it: every column in its place, quoting a spreadsheet reads back
// whatever a name or message holds, the JSON rows saying what the CSV rows say, and start times with
// their offset from UTC.

#include <gtest/gtest.h>

#include <ctime>
#include <regex>
#include <string>
#include <vector>

#include "fleet/FleetReport.h"
#include "fleet/WallClock.h"

namespace ondravel {

namespace {

std::vector<FleetSiteResult> SampleResults() {
    FleetSiteResult ok;
    ok.Site = "north \"hall, 2\"";  // a name no folder takes, as another front end might give
    ok.State = FleetSiteState::Ok;
    ok.Files = 2;
    ok.Bytes = 5348;
    ok.Seconds = 1.5;
    ok.Message = "All records donwloaded!";
    ok.FamilyFound = "kazur";
    ok.KazurKind = "block";
    ok.SerialNumber = "KZ1234567890123";
    ok.Model = "KAZUR 10 KVA";
    ok.Firmware = "FW 01.02.03";
    ok.Link = "localhost:34001 (127.0.0.1)";
    ok.StartTime = "2027-01-05T03:04:05+01:00";
    ok.Tries = 2;
    ok.Paths = {"/out/north/A.khe", "/out/north/A.khd"};
    ok.FileBytes = 4000;
    ok.Run = "2027-01-05T03:00:00+01:00";

    FleetSiteResult failed;
    failed.Site = "south";
    failed.State = FleetSiteState::Failed;
    failed.Seconds = 40.25;
    failed.Message = "Error in Network connection\nsecond line; \"quoted\"";
    failed.Reason = FleetReason::NoAnswer;
    failed.Link = " 10.0.0.5";  // a blank at the start survives too
    failed.StartTime = "2027-01-05T03:04:06+01:00";
    failed.Tries = 3;
    failed.Run = ok.Run;

    FleetSiteResult waiting;
    waiting.Site = "ünïcode-site";
    waiting.State = FleetSiteState::NotStarted;
    waiting.Reason = FleetReason::NotStarted;
    waiting.Link = "serial:/dev/ttyUSB0";
    return {ok, failed, waiting};
}

// A JSON string as the reader of the report expects it.
std::string Json(const std::string& text) {
    std::string json = "\"";
    for (char c : text) {
        if (c == '"') {
            json += "\\\"";
        } else if (c == '\n') {
            json += "\\u000a";
        } else {
            json += c;
        }
    }
    return json + "\"";
}

}  // namespace

TEST(FleetReport, ColumnsAndQuotingReadBackAsWritten) {
    const std::vector<FleetSiteResult> results = SampleResults();
    const std::string csv = FleetReportCsv(results);
    EXPECT_EQ(
        csv.substr(0, csv.find('\n')),
        "site,result,files,bytes,seconds,message,reason,family,kazur_kind,serial_number,model,firmware,link,"
        "start_time,duration,tries,file_names,file_bytes,run");
    EXPECT_NE(csv.find("\n\"north \"\"hall, 2\"\"\",ok,2,5348,1.50,All records donwloaded!,,kazur,block,"
                       "KZ1234567890123,KAZUR 10 KVA,FW 01.02.03,localhost:34001 (127.0.0.1),"
                       "2027-01-05T03:04:05+01:00,PT1.50S,2,A.khe A.khd,4000,2027-01-05T03:00:00+01:00\n"),
              std::string::npos)
        << csv;
    EXPECT_NE(
        csv.find("\nsouth,failed,0,0,40.25,\"Error in Network connection\nsecond line; \"\"quoted\"\"\","
                 "no-answer,,,,,,\" 10.0.0.5\",2027-01-05T03:04:06+01:00,PT40.25S,3,,0,"),
        std::string::npos)
        << csv;
    // A site never started has no start time and so no duration.
    EXPECT_NE(csv.find("\nünïcode-site,not started,0,0,0.00,,not-started,,,,,,serial:/dev/ttyUSB0,,,0,,0,\n"),
              std::string::npos)
        << csv;

    std::vector<FleetReportRow> rows;
    std::string error;
    ASSERT_TRUE(ReadFleetReportCsv(csv, &rows, &error)) << error;
    ASSERT_EQ(rows.size(), results.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        const FleetSiteResult again = ResultOfReportRow(rows[i]);
        EXPECT_EQ(FleetReportFields(again), FleetReportFields(results[i])) << i;
    }

    // The JSON rows hold the same fields, numbers as numbers.
    const std::string json = FleetReportJson(results);
    size_t at = 0;
    for (const FleetSiteResult& result : results) {
        const std::vector<std::string> fields = FleetReportFields(result);
        for (size_t c = 0; c < fields.size(); ++c) {
            const std::string& column = FleetReportColumns()[c];
            const bool number = column == "files" || column == "bytes" || column == "seconds" ||
                                column == "tries" || column == "file_bytes";
            const std::string pair = Json(column) + ": " + (number ? fields[c] : Json(fields[c]));
            const size_t found = json.find(pair, at);
            ASSERT_NE(found, std::string::npos) << pair << "\n" << json;
            at = found + pair.size();  // in the columns' order, row after row
        }
    }
    EXPECT_EQ(FleetReportJson({}), "[]\n");

    for (const char* bad :
         {"", "name,link\nx,y\n", "site,result\nx,finished\n", "site,result\n\"open,ok\n"}) {
        EXPECT_FALSE(ReadFleetReportCsv(bad, &rows, &error)) << bad;
        EXPECT_EQ(error.rfind("not a fleet report", 0), 0u) << error;
    }
}

TEST(FleetReport, StartTimesCarryTheirOffsetFromUtc) {
    const auto at = [](int year, int month, int day, int hour, int minute, int second) {
        std::tm time{};
        time.tm_year = year - 1900;
        time.tm_mon = month - 1;
        time.tm_mday = day;
        time.tm_hour = hour;
        time.tm_min = minute;
        time.tm_sec = second;
        return time;
    };
    struct Case {
        std::tm local;
        std::tm utc;
        const char* text;
    };
    const std::vector<Case> cases = {
        {at(2027, 1, 5, 3, 4, 5), at(2027, 1, 5, 3, 4, 5), "2027-01-05T03:04:05+00:00"},
        {at(2027, 7, 1, 14, 0, 0), at(2027, 7, 1, 12, 0, 0), "2027-07-01T14:00:00+02:00"},
        {at(2027, 1, 5, 9, 45, 0), at(2027, 1, 5, 4, 0, 0), "2027-01-05T09:45:00+05:45"},
        {at(2026, 12, 31, 20, 30, 0), at(2027, 1, 1, 0, 0, 0), "2026-12-31T20:30:00-03:30"},
        {at(2028, 3, 1, 0, 30, 0), at(2028, 2, 29, 23, 45, 0), "2028-03-01T00:30:00+00:45"},
        {at(2027, 1, 4, 14, 0, 0), at(2027, 1, 5, 0, 0, 0), "2027-01-04T14:00:00-10:00"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsoTimeText(c.local, c.utc), c.text);
    }
    // The machine's own clock: its local time, with the offset it has now.
    const std::string now = IsoLocalTime(std::time(nullptr));
    EXPECT_TRUE(std::regex_match(now, std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d[+-]\d\d:\d\d)"))) << now;
}

}  // namespace ondravel
