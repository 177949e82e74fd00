// A fleet site whose folder cannot take its files fails at once without contacting its UPS; a site
// whose disk fills up during its download is failed, never ok; the other sites go on as usual.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "fleet/FleetRun.h"
#include "support/FileLimits.h"
#include "support/TempDir.h"
#include "upssim/core/Simulator.h"

namespace ondravel {

namespace {

std::unique_ptr<Simulator> StartBlockUps() {
    SimOptions options;
    options.personality = "kazur-block";
    auto ups = std::make_unique<Simulator>(options);
    EXPECT_TRUE(ups->StartTcp());
    return ups;
}

}  // namespace

TEST(FleetOutput, SitesThatCannotWriteFailAndTheOthersGoOn) {
    TempDir out;
    ReadOnlyFolder readOnly(out.File("read-only"));
    // One page: the event file takes it, the data file finds the disk full.
    SmallFileSystem full(out.File("full"), 4096);
    if (!readOnly.Ready() || !full.Ready()) {
        GTEST_SKIP() << "read-only and small file systems can be mounted only by the superuser";
    }
    const char* names[] = {"good", "read-only", "full"};
    std::vector<std::unique_ptr<Simulator>> sims;
    std::string text;
    for (const char* name : names) {
        sims.push_back(StartBlockUps());
        text += std::string(name) + " 127.0.0.1:" + std::to_string(sims.back()->TcpPort()) + " kazur\n";
    }
    std::vector<FleetSite> sites;
    std::string error;
    ASSERT_TRUE(ParseFleetFile(text, &sites, &error)) << error;
    FleetOptions options;
    options.OutFolder = out.Path();
    options.ReceiveLimitMs = 3000;
    FleetRun run(sites, options);
    run.Run();

    const std::vector<FleetSiteResult>& results = run.Results();
    ASSERT_EQ(results.size(), 3u);
    EXPECT_TRUE(results[0].Ok()) << results[0].Message;
    EXPECT_EQ(results[0].Files, 3);

    EXPECT_FALSE(results[1].Ok());
    EXPECT_EQ(results[1].Message.rfind("Cannot write in folder: " + readOnly.Path() + " (", 0), 0u)
        << results[1].Message;
    EXPECT_LT(results[1].Seconds, 1.0);
    EXPECT_EQ(sims[1]->Requests().size(), 0u);

    EXPECT_FALSE(results[2].Ok());
    EXPECT_EQ(results[2].Message.rfind("File not written: " + full.Path() + "/", 0), 0u)
        << results[2].Message;
    const std::string reason = ".khd (No space left on device)";
    ASSERT_GT(results[2].Message.size(), reason.size());
    EXPECT_EQ(results[2].Message.substr(results[2].Message.size() - reason.size()), reason)
        << results[2].Message;
}

}  // namespace ondravel
