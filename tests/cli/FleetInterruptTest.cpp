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

namespace ondravel {

namespace {

constexpr int SlowSites = 10;
constexpr int SignalAfterMs = 1500;

struct Interruption {
    const char* name;
    int signal;
    int exitCode;
};

// A KAZUR UPS behind an adapter whose serial line runs at 9600 baud: its configuration alone takes
// seconds, so the run is still busy with it when the signal comes.
std::unique_ptr<Simulator> StartSlowUps() {
    SimOptions options;
    options.personality = "kazur-block";
    options.networkBaud = 9600;
    auto ups = std::make_unique<Simulator>(options);
    EXPECT_TRUE(ups->StartTcp());
    return ups;
}

// Every connection the simulator accepted has ended, by the client or by itself.
bool AllConnectionsEnded(const Simulator& ups) {
    for (int i = 0; i < 100; ++i) {
        if (ups.TcpConnections() == ups.TcpEndedByClient() + ups.TcpDroppedBySimulator()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

// The report's rows after its header, split at the first four commas (the message may hold more).
std::vector<std::vector<std::string>> ReportRows(const std::string& path) {
    std::vector<std::vector<std::string>> rows;
    const std::vector<std::string> lines = Lines(ReadFile(path));
    for (size_t i = 1; i < lines.size(); ++i) {
        std::vector<std::string> fields;
        size_t start = 0;
        for (int field = 0; field < 5; ++field) {
            const size_t comma = lines[i].find(',', start);
            fields.push_back(lines[i].substr(start, comma - start));
            start = comma + 1;
        }
        fields.push_back(lines[i].substr(start));
        rows.push_back(fields);
    }
    return rows;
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
        CliInvocation invocation = Invocation({"--fleet", "fleet.txt", "--out", out, "--jobs", "4"});
        invocation.signals = {{SignalAfterMs, c.signal}};
        const CliResult result = RunCli(invocation);
        EXPECT_EQ(result.exitCode, c.exitCode) << result.err;
        // Stopped promptly: without the stop, the running sites would go on for many seconds.
        EXPECT_LT(result.seconds, SignalAfterMs / 1000.0 + 3.0);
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
        EXPECT_EQ(interrupted, 4);  // the --jobs running when the signal came
        EXPECT_EQ(notStarted, SlowSites - 4);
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
