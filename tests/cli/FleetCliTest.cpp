// The fleet run through the real ondravel-cli: fleet files it refuses before contacting any UPS, the
// live table on a terminal and not on a pipe, the summary, the report and the exit code.

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "CliTestFixture.h"
#include "app/SingleInstance.h"

namespace {

struct BadFleet {
    std::string what;
    std::string lines;  // after a good first line
    std::string says;
};

// Every bad file also lists a good site first: refusing the file must not contact it.
TEST_F(CliTest, BadFleetFilesAreRefusedBeforeAnyDownload) {
    const auto ups = StartTcpUps("kazur-block");
    const std::string good = "good " + Address(*ups) + " kazur\n";
    const std::vector<BadFleet> cases = {
        {"unknown family", "x 10.0.0.5 zorne\n", "line 2: unknown family 'zorne'"},
        {"missing link", "x\n", "line 2: a link is needed"},
        {"missing family", "x 10.0.0.5\n", "line 2: a family is needed"},
        {"host name", "x ups.example kazur\n", "line 2: bad link 'ups.example'"},
        {"bad port", "x 10.0.0.5:0x10 kazur\n", "line 2: bad link"},
        {"empty device", "x serial: kazur\n", "line 2: serial: needs a device"},
        {"unknown record kind", "x 10.0.0.5 vorne events\n", "line 2: unknown record kind 'events'"},
        {"path in name", "../x 10.0.0.5 kazur\n", "line 2: site name '../x' cannot be a folder name"},
        {"separator in name", "a/b 10.0.0.5 kazur\n", "line 2: site name 'a/b'"},
        {"dot name", ".. 10.0.0.5 kazur\n", "line 2: site name '..'"},
        {"device name", "nul 10.0.0.5 kazur\n", "line 2: site name 'nul'"},
        {"report's name", "fleet-report.csv 10.0.0.5 kazur\n", "line 2: site name 'fleet-report.csv'"},
        {"duplicate name", "\n# again\nGOOD 10.0.0.5 vorne\n", "line 4: site name 'GOOD' given twice"},
        {"too many fields", "x 10.0.0.5 kazur events extra\n", "line 2: too many fields"},
    };
    for (const BadFleet& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile(Out() + "/fleet.txt", good + c.lines);
        const CliResult result = RunCli(Invocation({"--fleet", "fleet.txt", "--out", "sites"}));
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_NE(result.err.find("fleet.txt: " + c.says), std::string::npos) << result.err;
        EXPECT_EQ(result.out, "");
    }
    for (const char* empty : {"", "# only a comment\n\n   \t\n"}) {
        WriteFile(Out() + "/fleet.txt", empty);
        const CliResult result = RunCli(Invocation({"--fleet", "fleet.txt", "--out", "sites"}));
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_NE(result.err.find("the fleet file lists no site"), std::string::npos) << result.err;
    }
    const CliResult missing = RunCli(Invocation({"--fleet", "absent.txt"}));
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_NE(missing.err.find("cannot read the fleet file absent.txt"), std::string::npos) << missing.err;
    for (const auto& args : std::vector<std::vector<std::string>>{{"--fleet", "fleet.txt", "--jobs", "0"},
                                                                  {"--fleet", "fleet.txt", "--kazur"},
                                                                  {"--fleet", "fleet.txt", "--fleet", "x"}}) {
        EXPECT_EQ(RunCli(Invocation(args)).exitCode, 2);
    }
    EXPECT_EQ(ups->TcpConnections(), 0);
    EXPECT_FALSE(std::filesystem::exists(Out() + "/sites"));
}

TEST_F(CliTest, FleetReportsEverySiteAndShowsItsTableOnATerminalOnly) {
    // Answers in two pieces 100 ms apart: the run lasts long enough for the table to be drawn.
    std::vector<Fault> slow;
    for (int request = 1; request <= 6; ++request) {
        slow.push_back({request, FaultKind::Split, -1});
    }
    const auto block = StartTcpUps("kazur-block", slow);
    const auto vorne = StartTcpUps("vorne");
    WriteFile(Out() + "/fleet.txt", "# name link family records\nnorth-1 " + Address(*block) +
                                        " kazur\nnorth-2\t" + Address(*vorne) +
                                        "\tvorne\thistory\nnowhere 127.0.0.1:1 kazur\n");
    for (const bool terminal : {true, false}) {
        SCOPED_TRACE(terminal ? "terminal" : "pipe");
        const std::string sites = terminal ? "terminal" : "pipe";
        CliInvocation invocation =
            Invocation({"--fleet", "fleet.txt", "--out", sites, "--jobs", "2", "--yes"});
        invocation.stderrTerminal = terminal;
        const CliResult result = RunCli(invocation);
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.err.find("sites done") != std::string::npos, terminal) << result.err;
        const std::vector<std::string> out = Lines(result.out);
        ASSERT_EQ(out.size(), 4u) << result.out;
        EXPECT_EQ(out[0].rfind("SITE ", 0), 0u);
        EXPECT_EQ(out[1].rfind("north-1  ok", 0), 0u) << out[1];
        EXPECT_NE(out[1].find("All records donwloaded!"), std::string::npos);
        EXPECT_EQ(out[2].rfind("north-2  ok", 0), 0u) << out[2];
        EXPECT_EQ(out[3].rfind("nowhere  failed", 0), 0u) << out[3];
        EXPECT_NE(out[3].find("Cannot connect to 127.0.0.1:1"), std::string::npos);

        const std::vector<std::string> report = Lines(ReadFile(Out() + "/" + sites + "/fleet-report.csv"));
        ASSERT_EQ(report.size(), 4u);
        EXPECT_EQ(report[0], "site,result,files,bytes,seconds,message");
        EXPECT_EQ(report[1].rfind("north-1,ok,3,", 0), 0u) << report[1];
        EXPECT_EQ(report[2].rfind("north-2,ok,1,", 0), 0u) << report[2];
        EXPECT_EQ(report[3].rfind("nowhere,failed,0,0,", 0), 0u) << report[3];
        EXPECT_EQ(ListFolder(Out() + "/" + sites + "/north-1").size(), 3u);
        EXPECT_EQ(ListFolder(Out() + "/" + sites + "/north-2").size(), 1u);
    }
}

// A fleet run is one copy of the program: with another copy holding the guard, nothing is contacted.
TEST_F(CliTest, FleetIsRefusedBesideAnotherCopy) {
    const char* before = std::getenv("XDG_RUNTIME_DIR");
    const std::string saved = before ? before : "";
    setenv("XDG_RUNTIME_DIR", Run().c_str(), 1);
    SingleInstance running;
    const bool held = running.Acquire();
    const auto ups = StartTcpUps("vorne");
    WriteFile(Out() + "/fleet.txt", "one " + Address(*ups) + " vorne\n");

    const CliResult result = RunCli(Invocation({"--fleet", "fleet.txt", "--out", "sites"}));
    running.Release();
    if (before) {
        setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
    } else {
        unsetenv("XDG_RUNTIME_DIR");
    }
    ASSERT_TRUE(held);
    EXPECT_EQ(result.exitCode, 3);
    EXPECT_EQ(result.err, "Kazur history download already run\n");
    EXPECT_EQ(ups->TcpConnections(), 0);
    EXPECT_FALSE(std::filesystem::exists(Out() + "/sites"));
}

TEST_F(CliTest, FleetHelp) {
    const CliResult help = RunCli(Invocation({"--fleet", "fleet.txt", "--help"}));
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("--fleet FILE [--jobs N] [--out DIR] [--yes]"), std::string::npos);
}

}  // namespace
