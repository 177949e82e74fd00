// A fleet site whose folder cannot take its files fails at once without contacting its UPS; a site
// whose disk fills up during its download is failed, never ok; the other sites go on as usual.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "fleet/FleetRun.h"
#include "link/SystemEnvironment.h"
#include "support/FileLimits.h"
#include "support/TempDir.h"
#include "upssim/core/Simulator.h"

namespace ondravel {

namespace {

// A fleet of KAZUR block UPSes on loopback, one a site, each site writing into <out>/<site>/.
struct BlockFleet {
    std::vector<std::unique_ptr<Simulator>> sims;
    std::vector<FleetSiteResult> results;

    void Run(const std::string& out, const std::vector<std::string>& names) {
        std::string text;
        for (const std::string& name : names) {
            SimOptions options;
            options.personality = "kazur-block";
            sims.push_back(std::make_unique<Simulator>(options));
            ASSERT_TRUE(sims.back()->StartTcp());
            text += name + " 127.0.0.1:" + std::to_string(sims.back()->TcpPort()) + " kazur\n";
        }
        std::vector<FleetSite> sites;
        std::string error;
        ASSERT_TRUE(ParseFleetFile(text, &sites, &error)) << error;
        FleetOptions options;
        options.OutFolder = out;
        options.ReceiveLimitMs = 3000;
        SystemEnvironment machine;
        FleetRun run(sites, options, machine);
        run.Run();
        results = run.Results();
        ASSERT_EQ(results.size(), names.size());
    }
};

// The site beside the failing one downloads everything into its own folder.
void CheckGoodSite(const FleetSiteResult& good, const std::string& folder) {
    EXPECT_TRUE(good.Ok()) << good.Message;
    EXPECT_EQ(good.Files, 3);
    EXPECT_EQ(ListFolder(folder).size(), 3u);
}

}  // namespace

// Mode 0555 is enough for an ordinary account; the superuser gets a read-only file system mounted on
// the folder instead, and without the right to mount one this case alone is skipped.
TEST(FleetOutput, SiteWhoseFolderCannotTakeItsFilesFailsAtOnceAndTheOthersGoOn) {
    TempDir out;
    ReadOnlyFolder readOnly(out.File("read-only"));
    if (!readOnly.Ready()) {
        GTEST_SKIP() << "no folder without write access can be made here: " << readOnly.Why();
    }
    BlockFleet fleet;
    ASSERT_NO_FATAL_FAILURE(fleet.Run(out.Path(), {"good", "read-only"}));

    CheckGoodSite(fleet.results[0], out.File("good"));
    EXPECT_FALSE(fleet.results[1].Ok());
    EXPECT_EQ(fleet.results[1].Message.rfind("Cannot write in folder: " + readOnly.Path() + " (", 0), 0u)
        << fleet.results[1].Message;
    EXPECT_EQ(fleet.results[1].Files, 0);
    EXPECT_LT(fleet.results[1].Seconds, 1.0);
    EXPECT_EQ(fleet.sims[1]->Requests().size(), 0u);
}

// A full disk needs a small file system of its own, which only the superuser may mount: elsewhere
// this case is skipped.
TEST(FleetOutput, SiteWhoseDiskFillsUpFailsAndTheOthersGoOn) {
    TempDir out;
    // One page: the event file takes it, the data file finds the disk full.
    SmallFileSystem full(out.File("full"), 4096);
    if (!full.Ready()) {
        GTEST_SKIP() << full.Why();
    }
    BlockFleet fleet;
    ASSERT_NO_FATAL_FAILURE(fleet.Run(out.Path(), {"good", "full"}));

    CheckGoodSite(fleet.results[0], out.File("good"));
    const FleetSiteResult& failed = fleet.results[1];
    EXPECT_FALSE(failed.Ok());
    EXPECT_EQ(failed.Message.rfind("File not written: " + full.Path() + "/", 0), 0u) << failed.Message;
    const std::string reason = ".khd (No space left on device)";
    ASSERT_GT(failed.Message.size(), reason.size());
    EXPECT_EQ(failed.Message.substr(failed.Message.size() - reason.size()), reason) << failed.Message;
}

}  // namespace ondravel
