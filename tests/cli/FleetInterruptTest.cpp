// A fleet run interrupted as a team's overnight run is (Ctrl+C, a service manager's SIGTERM, the
// terminal closed): no further site starts, the running downloads stop within a couple of seconds
// with their links closed, and the report on disk lists every site with its state and the files an
// interrupted site left incomplete. The exit code tells which interruption it was.

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "CliTestFixture.h"
#include "fleet/FleetReport.h"

namespace ondravel {

namespace {

constexpr int SlowSites = 10;
constexpr int Jobs = 4;
// How long the run may take to reach the state the signal is meant for: wide, for a loaded machine
// under the sanitizers; reached, the wait ends at once.
constexpr int ReadyWithinSeconds = 60;

struct Interruption {
    const char* name;
    int signal;
    int exitCode;
};

// A KAZUR UPS behind an adapter whose serial line runs at 9600 baud: its configuration alone takes
// seconds, so a site that has begun writing its files is still busy with it when the signal comes.
std::unique_ptr<Simulator> StartSlowUps() {
    SimOptions options;
    options.personality = "kazur-block";
    options.networkBaud = 9600;
    auto ups = std::make_unique<Simulator>(options);
    EXPECT_TRUE(ups->StartTcp());
    return ups;
}

// Every connection the simulator accepted has ended, by the client or by itself: waited for, up to
// 10 s (the simulator's thread sees the end when a loaded machine lets it run).
bool AllConnectionsEnded(const Simulator& ups) {
    for (int i = 0; i < 500; ++i) {
        if (ups.TcpConnections() == ups.TcpEndedByClient() + ups.TcpDroppedBySimulator()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

// The report's rows after its header, split at the first four commas (the message may hold more).
// The report's rows, each field in the columns' order, read as a spreadsheet reads them.
std::vector<std::vector<std::string>> ReportRows(const std::string& path) {
    std::vector<FleetReportRow> read;
    std::string error;
    EXPECT_TRUE(ReadFleetReportCsv(ReadFile(path), &read, &error)) << error;
    std::vector<std::vector<std::string>> rows;
    for (const FleetReportRow& row : read) {
        std::vector<std::string> fields;
        for (const std::string& column : FleetReportColumns()) {
            fields.push_back(row.count(column) != 0 ? row.at(column) : std::string());
        }
        rows.push_back(fields);
    }
    return rows;
}

// How many of the slow sites have written a file into their folders under `out`. The sites start in
// the fleet file's order, so once --jobs of them have, the quick and the refused site have ended and
// every job is a slow site mid-download.
int SlowSitesWithFiles(const std::string& out) {
    int count = 0;
    for (int i = 0; i < SlowSites; ++i) {
        if (!ListFolder(out + "/slow-" + std::to_string(i)).empty()) {
            ++count;
        }
    }
    return count;
}

std::vector<std::string> Words(const std::string& text) {
    std::vector<std::string> words;
    size_t start = 0;
    while (start < text.size()) {
        size_t space = text.find(' ', start);
        space = space == std::string::npos ? text.size() : space;
        words.push_back(text.substr(start, space - start));
        start = space + 1;
    }
    return words;
}

TEST_F(CliTest, FleetInterruptedLeavesAWholeReport) {
    const auto quick = StartTcpUps("kazur-block");
    std::vector<std::unique_ptr<Simulator>> slow;
    std::string fleet = "quick " + Address(*quick) + " kazur events\nrefused 127.0.0.1:1 kazur\n";
    for (int i = 0; i < SlowSites; ++i) {
        slow.push_back(StartSlowUps());
        fleet += "slow-" + std::to_string(i) + " " + Address(*slow.back()) + " kazur\n";
    }
    WriteFile(Out() + "/fleet.txt", fleet);
    const std::vector<Interruption> cases = {
        {"SIGINT (Ctrl+C)", SIGINT, 130},
        {"SIGTERM (a service manager, a shutdown)", SIGTERM, 143},
        {"SIGHUP (the terminal closed)", SIGHUP, 129},
    };
    for (const Interruption& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string out = "run-" + std::to_string(c.signal);
        CliInvocation invocation =
            Invocation({"--fleet", "fleet.txt", "--out", out, "--jobs", std::to_string(Jobs)});
        // The signal comes once every job is a slow site with a file written, not at a guessed moment.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(ReadyWithinSeconds);
        bool ready = false;
        std::chrono::steady_clock::time_point signalled;
        invocation.whileRunning = [&](pid_t child, const std::string&) {
            ready = SlowSitesWithFiles(Out() + "/" + out) >= Jobs;
            if (!ready && std::chrono::steady_clock::now() < giveUp) {
                return false;
            }
            signalled = std::chrono::steady_clock::now();
            kill(child, c.signal);
            return true;
        };
        const CliResult result = RunCli(invocation);
        const double stopSeconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - signalled).count();
        ASSERT_TRUE(ready) << "within " << ReadyWithinSeconds << " s, only "
                           << SlowSitesWithFiles(Out() + "/" + out) << " slow sites had written a file";
        EXPECT_EQ(result.exitCode, c.exitCode) << result.err;
        // Stopped promptly: without the stop, the running sites would go on for many seconds.
        EXPECT_LT(stopSeconds, 3.0);
        EXPECT_NE(result.err.find("Interrupted: no further site was started"), std::string::npos)
            << result.err;

        const std::vector<std::vector<std::string>> rows =
            ReportRows(Out() + "/" + out + "/fleet-report.csv");
        ASSERT_EQ(rows.size(), static_cast<size_t>(SlowSites + 2));
        EXPECT_EQ(rows[0][0], "quick");
        EXPECT_EQ(rows[0][1], "ok");
        EXPECT_EQ(rows[1][0], "refused");
        EXPECT_EQ(rows[1][1], "failed");
        int interrupted = 0;
        int notStarted = 0;
        for (int i = 0; i < SlowSites; ++i) {
            const std::vector<std::string>& row = rows[static_cast<size_t>(i) + 2];
            SCOPED_TRACE(row[0]);
            EXPECT_EQ(row[0], "slow-" + std::to_string(i));
            const std::string folder = Out() + "/" + out + "/" + row[0];
            if (row[1] == "interrupted") {
                ++interrupted;
                // The files it left are named as incomplete, and are there.
                const std::string prefix = "Interrupted (download incomplete); files left: ";
                ASSERT_EQ(row[5].rfind(prefix, 0), 0u) << row[5];
                std::vector<std::string> named = Words(row[5].substr(prefix.size()));
                std::sort(named.begin(), named.end());
                EXPECT_EQ(named, ListFolder(folder));
                EXPECT_EQ(row[2], std::to_string(named.size()));
            } else {
                EXPECT_EQ(row[1], "not started");
                EXPECT_EQ(row[2], "0");
                EXPECT_FALSE(std::filesystem::exists(folder));
                ++notStarted;
            }
        }
        EXPECT_EQ(interrupted, Jobs);  // the --jobs running when the signal came
        EXPECT_EQ(notStarted, SlowSites - Jobs);
        EXPECT_TRUE(AllConnectionsEnded(*quick));
        for (const auto& ups : slow) {
            EXPECT_TRUE(AllConnectionsEnded(*ups));
        }
    }
    // A run right after works: the guard of the interrupted run is gone.
    WriteFile(Out() + "/again.txt", "quick " + Address(*quick) + " kazur events\n");
    const CliResult again = RunCli(Invocation({"--fleet", "again.txt", "--out", "again"}));
    EXPECT_EQ(again.exitCode, 0) << again.err;
}

}  // namespace

}  // namespace ondravel
