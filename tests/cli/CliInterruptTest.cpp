// Ctrl+C or SIGTERM during a single download, as a technician stops one that takes too long: the link
// is closed, one line names the files left incomplete (as a fleet's report does), the exit code tells
// which interruption it was, and the port is free for the next download at once.

#include <signal.h>

#include <filesystem>
#include <string>
#include <vector>

#include "CliTestFixture.h"

namespace ondravel {

namespace {

// A UPS on a paced serial line with a data ring long enough to take minutes: a download is surely
// still on its way when the signal comes.
std::unique_ptr<Simulator> StartLongUps() {
    SimOptions options;
    options.personality = "kazur-block";
    options.paced = true;
    options.kazur.dataBlocks = 1000;
    auto ups = std::make_unique<Simulator>(options);
    EXPECT_TRUE(ups->StartPty());
    return ups;
}

// GI, the start request, three event blocks and the closing answer: from the next request on, the
// data stage runs.
constexpr int DataStageRequests = 8;

TEST_F(CliTest, InterruptedDownloadSaysWhatItLeftAndFreesItsPort) {
    struct Interruption {
        const char* name;
        int signal;
        int exitCode;
    };
    const Interruption cases[] = {{"SIGINT (Ctrl+C)", SIGINT, 130}, {"SIGTERM", SIGTERM, 143}};
    const auto ups = StartLongUps();
    for (const Interruption& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string folder = Out() + "/" + std::to_string(c.signal);
        ASSERT_TRUE(std::filesystem::create_directory(folder));
        CliInvocation invocation =
            Invocation({"--serial", ups->DevicePath(), "--kazur", "--name", folder + "/(SN)_[date]_[time]"});
        int requestsAtSignal = 0;
        const int before = ups->RequestCount();
        // Mid-way: the data stage under way, its file begun.
        invocation.whileRunning = [&](pid_t child, const std::string&) {
            if (ups->RequestCount() < before + DataStageRequests + 2) {
                return false;
            }
            requestsAtSignal = ups->RequestCount();
            kill(child, c.signal);
            return true;
        };
        const CliResult result = RunCli(invocation);
        ASSERT_GT(requestsAtSignal, 0) << "the data stage was never seen";
        EXPECT_EQ(result.exitCode, c.exitCode) << result.err;

        // One line, naming the files as the folder holds them; no error box of the stopped link.
        const std::vector<std::string> files = Lines(result.out);
        ASSERT_EQ(files.size(), 2u) << result.out;
        const std::string khe = std::filesystem::path(files[0]).filename().string();
        const std::string khd = std::filesystem::path(files[1]).filename().string();
        EXPECT_EQ(result.err, "Interrupted (download incomplete); files left: " + khe + " " + khd + "\n");
        EXPECT_EQ(ListFolder(folder), (std::vector<std::string>{khd, khe}));
        EXPECT_EQ(Lines(ReadFile(files[0])).size(), 3u);  // the event stage had finished
        // Stopped where it was: of the thousand data blocks only those under way came.
        EXPECT_LT(Lines(ReadFile(files[1])).size(), 100u);

        // The port is free at once: the next download on it starts and ends well. (The simulated UPS
        // first ends the answer it had begun, 146 ms at 9600 baud, given a generous second: it judges
        // the line speed of a request when it comes to it, not when its bytes arrived, so a request
        // sent meanwhile would be misread.)
        ups->WaitUntilQuiet(1000, 10000);
        const std::string next = folder + "/next";
        ASSERT_TRUE(std::filesystem::create_directory(next));
        const CliResult again = RunCli(Invocation({"--serial", ups->DevicePath(), "--kazur", "--records",
                                                   "events", "--name", next + "/(SN)_[date]_[time]"}));
        EXPECT_EQ(again.exitCode, 0) << again.err;
        EXPECT_EQ(Lines(again.out).size(), 1u);
    }
}

}  // namespace

}  // namespace ondravel
