// On a terminal a stage that has finished is drawn finished, with the blocks it really received
// (those the files hold), not with its progress window's scale; a stage that failed keeps its bar as
// it stood when the error came.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "CliTestFixture.h"

namespace ondravel {

namespace {

// What stays on the terminal: each line as its last redraw left it, without the blanks that wiped a
// longer one.
std::vector<std::string> ShownLines(const std::string& err) {
    std::vector<std::string> shown;
    for (const std::string& line : Lines(err)) {
        std::string last = line.substr(line.rfind('\r') == std::string::npos ? 0 : line.rfind('\r') + 1);
        last.erase(last.find_last_not_of(' ') + 1);
        shown.push_back(last);
    }
    return shown;
}

size_t LineCount(const std::string& path) {
    return Lines(ReadFile(path)).size();
}

std::string WithExtension(const std::vector<std::string>& files, const std::string& extension) {
    for (const std::string& file : files) {
        if (file.size() > extension.size() && file.substr(file.size() - extension.size()) == extension) {
            return file;
        }
    }
    return "";
}

CliResult RunOnTerminal(CliInvocation invocation) {
    invocation.stderrTerminal = true;
    return RunCli(invocation);
}

TEST_F(CliTest, FinishedStagesShowTheBlocksTheyReceived) {
    struct Case {
        const char* what;
        std::unique_ptr<Simulator> ups;
        bool serial;
        std::vector<std::string> stages;
    };
    SimOptions longData;
    longData.personality = "kazur-block";
    longData.kazur.dataBlocks = 130;  // the data window's bar (0..64) restarts twice on the way
    auto network = std::make_unique<Simulator>(longData);
    ASSERT_TRUE(network->StartTcp());
    std::vector<Case> cases;
    cases.push_back({"KAZUR block protocol on a serial port",
                     StartPtyUps("kazur-block"),
                     true,
                     {"Event records: 3 blocks", "Data records: 5 blocks",
                      "Configuration records: 256 blocks", "All records donwloaded!"}});
    cases.push_back({"KAZUR block protocol through an adapter, a long data ring",
                     std::move(network),
                     false,
                     {"Event records: 3 blocks", "Data records: 130 blocks",
                      "Configuration records: 256 blocks", "All records donwloaded!"}});
    cases.push_back({"KAZUR memory protocol",
                     StartPtyUps("kazur-memory"),
                     true,
                     {"Event records: 240 blocks", "Data records: 1920 blocks",
                      "Configuration records: 263 blocks", "All records donwloaded!"}});
    cases.push_back({"VORNE",
                     StartTcpUps("vorne"),
                     false,
                     {"History records: 4 blocks", "Memory records: 34 blocks", "All records donwloaded!"}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const bool kazur = c.stages.size() == 4;
        const std::string folder = Out() + "/" + std::to_string(&c - cases.data());
        ASSERT_TRUE(std::filesystem::create_directory(folder));
        const CliResult result = RunOnTerminal(Invocation(
            {c.serial ? "--serial" : "--network", c.serial ? c.ups->DevicePath() : Address(*c.ups),
             kazur ? "--kazur" : "--vorne", "--name", folder + (kazur ? "/(SN)_[date]" : "/(QTV)_[date]")}));
        EXPECT_EQ(result.exitCode, 0) << result.err;
        std::vector<std::string> shown = ShownLines(result.err);
        ASSERT_EQ(shown.size(), c.stages.size() + 1) << result.err;  // and the summary line
        shown.pop_back();
        EXPECT_EQ(shown, c.stages);
        const std::vector<std::string> files = Lines(result.out);
        if (kazur && c.stages[0] == "Event records: 3 blocks") {
            // A block a line: what the terminal says is what the files hold.
            EXPECT_EQ(LineCount(WithExtension(files, ".khe")), 3u);
            EXPECT_EQ(LineCount(WithExtension(files, ".khd")),
                      c.stages[1] == "Data records: 5 blocks" ? 5u : 130u);
        }
        if (!kazur) {
            // Four history answers (the UPS's records) fill four of the file's 122 slots.
            EXPECT_EQ(ReadFile(WithExtension(files, ".his")).size(), 122u * 104u);
            EXPECT_EQ(ReadFile(WithExtension(files, ".ram")).size(), 34u * 128u);
        }
    }
}

// A stage that fails keeps its bar where it stood; those before it are drawn finished.
TEST_F(CliTest, FailedStageKeepsItsBar) {
    // Request 9 asks for the data stage's third block: GI, the start request, three event blocks and
    // the closing answer, two data blocks came before it.
    const auto ups = StartTcpUps("kazur-block", {Fault{9, FaultKind::CorruptCheck}});
    const CliResult result = RunOnTerminal(Invocation({"--network", Address(*ups), "--kazur"}));
    EXPECT_EQ(result.exitCode, 1) << result.err;
    const std::vector<std::string> shown = ShownLines(result.err);
    ASSERT_GE(shown.size(), 3u) << result.err;
    EXPECT_EQ(shown[0], "Event records: 3 blocks");
    EXPECT_EQ(shown[1].rfind("Data records downloading [", 0), 0u) << shown[1];
    EXPECT_EQ(shown[1].substr(shown[1].size() - 5), " 2/64") << shown[1];
    EXPECT_EQ(shown[2], "Error in Network connection");
}

}  // namespace

}  // namespace ondravel
