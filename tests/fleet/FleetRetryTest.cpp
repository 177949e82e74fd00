// Retries of a fleet's sites: a UPS whose first connection drops is tried again and ends ok with the
// files a clean run writes; failures a second try cannot mend are not tried again; an interrupted
// pause between tries ends the site at once.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/PathText.h"
#include "fleet/FleetRun.h"
#include "link/SystemEnvironment.h"
#include "support/FileLimits.h"
#include "support/TempDir.h"
#include "upssim/core/Simulator.h"

namespace ondravel {

namespace {

std::unique_ptr<Simulator> StartKazur(std::vector<Fault> faults) {
    SimOptions options;
    options.personality = "kazur-block";
    options.kazur.seed = 7;
    options.faults = std::move(faults);
    auto ups = std::make_unique<Simulator>(options);
    EXPECT_TRUE(ups->StartTcp());
    return ups;
}

// The files of a folder by extension; the configuration's first line tells when it was written.
std::map<std::string, std::string> FilesByExtension(const std::string& folder) {
    std::map<std::string, std::string> files;
    for (const std::string& name : ListFolder(folder)) {
        std::string contents;
        ReadWholeFile(folder + "/" + name, &contents);
        const std::string extension = std::filesystem::path(name).extension().string();
        if (extension == ".kcf" && contents.rfind("Date: ", 0) == 0) {
            contents = contents.substr(contents.find('\n') + 1);
        }
        files[extension] = contents;
    }
    return files;
}

FleetSiteResult RunOne(const std::string& line, const FleetOptions& options) {
    std::vector<FleetSite> sites;
    std::string error;
    EXPECT_TRUE(ParseFleetFile(line, &sites, &error)) << error;
    SystemEnvironment machine;
    FleetRun run(sites, options, machine);
    run.Run();
    return run.Results().at(0);
}

}  // namespace

TEST(FleetRetry, OnlyWhatASecondTryCanMendIsTriedAgain) {
    struct Case {
        const char* what;
        std::vector<Fault> faults;
        bool listening;  // false: nothing listens on the port (the connection is refused)
        int retries;
        long fileLimit;  // > 0: no output file may grow past it
        FleetSiteState state;
        const char* reason;
        int tries;
    };
    const std::vector<Case> cases = {
        {"first connection dropped, two retries",
         {{1, FaultKind::Disconnect}},
         true,
         2,
         0,
         FleetSiteState::Ok,
         "",
         2},
        {"first connection dropped, no retry",
         {{1, FaultKind::Disconnect}},
         true,
         0,
         0,
         FleetSiteState::Failed,
         "no-answer",
         1},
        {"a broken answer, then a good one",
         {{2, FaultKind::CorruptCheck}},
         true,
         1,
         0,
         FleetSiteState::Ok,
         "",
         2},
        {"refused every time", {}, false, 2, 0, FleetSiteState::Failed, "refused", 3},
        {"file not written", {}, true, 2, 100, FleetSiteState::Failed, "file-error", 1},
    };
    TempDir clean;
    int requests = 0;
    {
        const auto ups = StartKazur({});
        FleetOptions options;
        options.OutFolder = clean.Path();
        ASSERT_EQ(RunOne("site 127.0.0.1:" + std::to_string(ups->TcpPort()) + " kazur\n", options).State,
                  FleetSiteState::Ok);
        requests = ups->RequestCount();
    }
    const std::map<std::string, std::string> cleanFiles = FilesByExtension(clean.Path() + "/site");
    ASSERT_EQ(cleanFiles.size(), 3u);
    // Dropped near the end, once the event and data files are written: the retry writes them anew.
    std::vector<Case> all = cases;
    all.push_back({"dropped late, one retry",
                   {{requests - 1, FaultKind::Disconnect}},
                   true,
                   1,
                   0,
                   FleetSiteState::Ok,
                   "",
                   2});

    for (const Case& c : all) {
        SCOPED_TRACE(c.what);
        auto ups = StartKazur(c.faults);
        const int port = ups->TcpPort();
        if (!c.listening) {
            ups->Stop();
        }
        TempDir out;
        FleetOptions options;
        options.OutFolder = out.Path();
        options.Retries = c.retries;
        options.RetryPausesMs = {10, 30};
        options.ReceiveLimitMs = 3000;
        FleetSiteResult result;
        {
            std::unique_ptr<FileSizeLimit> limit;
            if (c.fileLimit > 0) {
                limit = std::make_unique<FileSizeLimit>(c.fileLimit);
            }
            result = RunOne("site 127.0.0.1:" + std::to_string(port) + " kazur\n", options);
        }
        EXPECT_EQ(result.State, c.state) << result.Message;
        EXPECT_EQ(result.Reason, c.reason) << result.Message;
        EXPECT_EQ(result.Tries, c.tries);
        if (c.listening && c.fileLimit == 0) {
            // A site that failed before its first answer, with no try left, says what to check; the
            // quick look for the other family behind that line takes one connection of its own.
            const bool hinted = result.Message.find("; Tried KAZUR on adapter") != std::string::npos;
            EXPECT_EQ(hinted, c.state == FleetSiteState::Failed && result.Bytes == 0) << result.Message;
            EXPECT_EQ(ups->TcpConnections(), c.tries + (hinted ? 1 : 0));
        }
        if (c.state == FleetSiteState::Ok) {
            // The try before left nothing: the files are those of a clean run, one download each.
            EXPECT_EQ(ListFolder(out.Path() + "/site").size(), 3u);
            EXPECT_TRUE(FilesByExtension(out.Path() + "/site") == cleanFiles);
            EXPECT_EQ(result.Files, 3);
            EXPECT_EQ(result.FamilyFound, "kazur");
            EXPECT_EQ(result.KazurKind, "block");
            EXPECT_FALSE(result.SerialNumber.empty());
        }
    }
}

TEST(FleetRetry, AnInterruptedPauseEndsTheSiteAtOnce) {
    auto ups = StartKazur({});
    const int port = ups->TcpPort();
    ups->Stop();  // refused: a failure worth a retry, after a long pause
    TempDir out;
    FleetOptions options;
    options.OutFolder = out.Path();
    options.Retries = 3;
    options.RetryPausesMs = {60000};
    std::vector<FleetSite> sites;
    std::string error;
    ASSERT_TRUE(ParseFleetFile("site 127.0.0.1:" + std::to_string(port) +
                                   " kazur\nnext 127.0.0.1:" + std::to_string(port) + " kazur\n",
                               &sites, &error))
        << error;
    options.Jobs = 1;
    SystemEnvironment machine;
    FleetRun run(sites, options, machine);
    const auto started = std::chrono::steady_clock::now();
    std::chrono::steady_clock::time_point interrupted;
    run.Run(
        [&] {
            if (!run.Interrupted() &&
                std::chrono::steady_clock::now() - started > std::chrono::milliseconds(300)) {
                interrupted = std::chrono::steady_clock::now();
                run.Interrupt();
            }
        },
        50);
    ASSERT_TRUE(run.Interrupted());
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - interrupted).count(), 1.0);
    const std::vector<FleetSiteResult>& results = run.Results();
    EXPECT_EQ(results[0].State, FleetSiteState::Interrupted) << results[0].Message;
    EXPECT_EQ(results[0].Reason, "interrupted");
    EXPECT_EQ(results[0].Tries, 1);
    EXPECT_NE(results[0].Message.find("interrupted before try 2"), std::string::npos) << results[0].Message;
    EXPECT_EQ(results[1].State, FleetSiteState::NotStarted);
}

}  // namespace ondravel
