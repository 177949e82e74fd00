// The fleet run through the real ondravel-cli: fleet files it refuses before contacting any UPS, the
// live table on a terminal and not on a pipe, the summary, the report and the exit code.

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "CliTestFixture.h"
#include "download/ChoiceText.h"
#include "program/SingleInstance.h"

namespace ondravel {

namespace {

// The files of a folder (traces aside) by name, with their contents.
std::map<std::string, std::string> FilesIn(const std::string& folder) {
    std::map<std::string, std::string> files;
    for (const std::string& name : ListFolder(folder)) {
        if (name != "debugdown.log") {
            files[name] = ReadFile(folder + "/" + name);
        }
    }
    return files;
}

// The sizes of those files, by name.
std::map<std::string, size_t> Sizes(const std::map<std::string, std::string>& files) {
    std::map<std::string, size_t> sizes;
    for (const auto& [name, contents] : files) {
        sizes[name] = contents.size();
    }
    return sizes;
}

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
        {"max-speed on a network link", "x 10.0.0.5 kazur 115200\n",
         "line 2: max-speed 115200 applies to serial links only"},
        {"max-speed of a VORNE UPS", "x serial:/dev/null vorne history 19200\n",
         "line 2: max-speed 19200 does not go with vorne"},
        {"bad max-speed", "x serial:/dev/null kazur 9600\n", "line 2: max-speed must be 19200 or 115200"},
        {"bad host name", "x ups!.example kazur\n", "line 2: bad link 'ups!.example'"},
        {"unbracketed IPv6", "x ::1 kazur\n", "line 2: bad link '::1'"},
        {"bad IPv6", "x [::g]:34001 kazur\n", "line 2: bad link '[::g]:34001'"},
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
        // Read as octal, 010 would be another adapter (127.0.0.8) than the one written.
        {"octal-looking address", "x 127.0.0.010 kazur\n",
         "line 2: Address 127.0.0.010: a part begins with 0 (write 127.0.0.10; a leading zero would be read "
         "as octal)"},
        {"zero-padded address", "x 127.000.000.001:34001 kazur\n",
         "line 2: Address 127.000.000.001: a part begins with 0 (write 127.0.0.1;"},
        {"hexadecimal address", "x 0x7f.0.0.1 kazur\n", "line 2: Address 0x7f.0.0.1: a part begins with 0"},
        {"non-ASCII name",
         "s\xC3\xBC"
         "d 10.0.0.5 kazur\n",
         "line 2: site name 's\xC3\xBC"
         "d' cannot be a folder name: 1 to 64 characters, each an ASCII letter "
         "(A-Z, a-z), a digit (0-9), '.', '-' or '_'; not beginning with '.' or '-', not ending with '.'; "
         "not a Windows device name"},
        {"over-long name", std::string(2000000, 'n') + " 10.0.0.5 kazur\n",
         "line 2: site name '" + std::string(40, 'n') + "... (2000000 characters)' cannot be a folder name"},
        {"over-long record kind", "x 10.0.0.5 kazur " + std::string(100000, 'e') + "\n",
         "line 2: unknown record kind '" + std::string(40, 'e') + "... (100000 characters)'"},
        // The mark is skipped: the first line counts as a good one, the second is the bad one.
        {"byte-order mark", "", ""},
    };
    for (const BadFleet& c : cases) {
        SCOPED_TRACE(c.what);
        const bool mark = c.what == "byte-order mark";
        WriteFile(Out() + "/fleet.txt", mark ? "\xEF\xBB\xBF" + good + "x 10.0.0.5 zorne\n" : good + c.lines);
        const CliResult result = RunCli(Invocation({"--fleet", "fleet.txt", "--out", "sites"}));
        EXPECT_EQ(result.exitCode, 2);
        const std::string says = mark ? "line 2: unknown family 'zorne'" : c.says;
        EXPECT_NE(result.err.find("fleet.txt: " + says), std::string::npos) << ShownText(result.err, 400);
        EXPECT_LT(result.err.size(), 1000u);  // long fields are cut
        EXPECT_EQ(result.out, "");
    }
    const CliResult folder = RunCli(Invocation({"--fleet", ".", "--out", "sites"}));
    EXPECT_EQ(folder.exitCode, 2);
    EXPECT_EQ(folder.err, "ondravel-cli: the fleet file . is a folder; give the file that lists the sites\n");
    // The command line refuses the same address before anything starts.
    const CliResult octal = RunCli(Invocation({"--network", "127.0.0.010", "--kazur"}));
    EXPECT_EQ(octal.exitCode, 2);
    EXPECT_NE(octal.err.find("Address 127.0.0.010: a part begins with 0 (write 127.0.0.10;"),
              std::string::npos)
        << octal.err;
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
        EXPECT_EQ(report[0].rfind("site,result,files,bytes,seconds,message,", 0), 0u) << report[0];
        EXPECT_EQ(report[1].rfind("north-1,ok,3,", 0), 0u) << report[1];
        EXPECT_EQ(report[2].rfind("north-2,ok,1,", 0), 0u) << report[2];
        EXPECT_EQ(report[3].rfind("nowhere,failed,0,0,", 0), 0u) << report[3];
        EXPECT_EQ(ListFolder(Out() + "/" + sites + "/north-1").size(), 3u);
        EXPECT_EQ(ListFolder(Out() + "/" + sites + "/north-2").size(), 1u);
    }
}

namespace {

// The moment every run of a same-second test is stamped with, fixed from outside.
const std::pair<std::string, std::string> SameSecond = {"ONDRAVEL_STAMP_TIME", "2024-07-05 14:03:09"};

// How many "Date:" lines a text holds.
size_t DateLines(const std::string& text) {
    size_t count = 0;
    for (size_t at = text.find("Date:"); at != std::string::npos; at = text.find("Date:", at + 1)) {
        ++count;
    }
    return count;
}

}  // namespace

// A fleet run again within the same second (a retry loop around a fleet whose failing sites fail fast)
// would name its files as the first run did. The first run's files are never added to: without --yes
// the sites are not downloaded and say so (exit code 4); with --yes their files are written anew.
TEST_F(CliTest, FleetRunAgainInTheSameSecondNeverDoublesFiles) {
    const auto block = StartTcpUps("kazur-block");
    const auto vorne = StartTcpUps("vorne");
    WriteFile(Out() + "/fleet.txt",
              "north " + Address(*block) + " kazur\nsouth " + Address(*vorne) + " vorne\n");
    const auto run = [&](std::vector<std::string> args) {
        CliInvocation invocation = Invocation(args);
        invocation.env.push_back(SameSecond);
        return RunCli(invocation);
    };
    const CliResult first = run({"--fleet", "fleet.txt", "--out", "sites"});
    const std::map<std::string, std::string> north = FilesIn(Out() + "/sites/north");
    const std::map<std::string, std::string> south = FilesIn(Out() + "/sites/south");
    EXPECT_EQ(first.exitCode, 0) << first.err;
    ASSERT_EQ(north.size(), 3u);
    ASSERT_EQ(south.size(), 2u);
    EXPECT_EQ(north.begin()->first.find("_240705_14h03m09."), north.begin()->first.find('_'));

    const CliResult kept = run({"--fleet", "fleet.txt", "--out", "sites"});
    EXPECT_EQ(kept.exitCode, 4) << kept.out;
    const std::string keptReport = ReadFile(Out() + "/sites/fleet-report.csv");
    const std::vector<std::string> rows = Lines(keptReport);
    ASSERT_EQ(rows.size(), 3u) << keptReport;
    EXPECT_EQ(rows[1].rfind("north,not replaced,0,0,", 0), 0u) << rows[1];
    EXPECT_NE(rows[1].find("Existing files not replaced (--yes replaces them): " + north.begin()->first),
              std::string::npos)
        << rows[1];
    EXPECT_EQ(rows[2].rfind("south,not replaced,0,0,", 0), 0u) << rows[2];
    EXPECT_NE(Lines(kept.out)[1].find("not replaced"), std::string::npos) << kept.out;
    EXPECT_TRUE(FilesIn(Out() + "/sites/north") == north);
    EXPECT_TRUE(FilesIn(Out() + "/sites/south") == south);

    const CliResult replaced = run({"--fleet", "fleet.txt", "--out", "sites", "--yes"});
    EXPECT_EQ(replaced.exitCode, 0) << replaced.out;
    // Written anew, not added to: the KAZUR simulator gives the same records again (the configuration's
    // date line aside); the VORNE one moves on in its ring, so its files keep their sizes only.
    const std::map<std::string, std::string> again = FilesIn(Out() + "/sites/north");
    EXPECT_EQ(Sizes(again), Sizes(north));
    for (const auto& [name, contents] : again) {
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".kcf") == 0) {
            EXPECT_EQ(DateLines(contents), 1u) << name;
        } else {
            EXPECT_TRUE(contents == north.at(name)) << name;
        }
    }
    EXPECT_EQ(Sizes(FilesIn(Out() + "/sites/south")), Sizes(south));
    const std::vector<std::string> report = Lines(ReadFile(Out() + "/sites/fleet-report.csv"));
    ASSERT_EQ(report.size(), 3u);
    EXPECT_EQ(report[1].rfind("north,ok,3,", 0), 0u) << report[1];
    EXPECT_EQ(report[2].rfind("south,ok,2,", 0), 0u) << report[2];
}

// The single download run again within the same second: each of the first run's files is asked about
// with the existing-file question; without --yes nobody answers, so nothing is downloaded (exit code
// 4) and the files stay as they were; with --yes they are written anew, each holding one download.
TEST_F(CliTest, DownloadRunAgainInTheSameSecondNeverDoublesFiles) {
    const auto ups = StartTcpUps("kazur-block");
    const auto run = [&](std::vector<std::string> args) {
        args.insert(args.begin(), {"--network", Address(*ups), "--kazur"});
        CliInvocation invocation = Invocation(args);
        invocation.env.push_back(SameSecond);
        return RunCli(invocation);
    };
    const CliResult first = run({});
    const std::map<std::string, std::string> files = FilesIn(Out());
    EXPECT_EQ(first.exitCode, 0) << first.err;
    ASSERT_EQ(files.size(), 3u);

    const CliResult kept = run({});
    EXPECT_EQ(kept.exitCode, 4) << kept.err;
    EXPECT_NE(
        kept.err.find(Out() + "/" + files.begin()->first + ": File already exist! Do you want replace it?"),
        std::string::npos)
        << kept.err;
    EXPECT_TRUE(kept.out.empty()) << kept.out;
    EXPECT_TRUE(FilesIn(Out()) == files);

    const CliResult replaced = run({"--yes"});
    EXPECT_EQ(replaced.exitCode, 0) << replaced.err;
    const std::map<std::string, std::string> again = FilesIn(Out());
    EXPECT_EQ(Sizes(again), Sizes(files));
    for (const auto& [name, contents] : again) {
        EXPECT_EQ(replaced.err.find(Out() + "/" + name + ": File already exist!") != std::string::npos, true)
            << replaced.err;
        if (name.compare(name.size() - 4, 4, ".kcf") == 0) {
            EXPECT_EQ(DateLines(contents), 1u) << name;
        } else {
            EXPECT_TRUE(contents == files.at(name)) << name;
        }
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

}  // namespace ondravel
