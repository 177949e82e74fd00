// Whole downloads through the program against simulated UPSs: the files it lists, the lines it
// prints, and its exit codes.

#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <regex>

#include "CliTestFixture.h"
#include "support/FileLimits.h"

namespace ondravel {

namespace {

std::string Extension(const std::string& path) {
    return path.substr(path.rfind('.'));
}

// The default name puts the files in the working folder, named after the UPS's serial number; a pipe
// on standard error gets the closing box and no progress bar.
TEST_F(CliTest, KazurBlockDownloadOverSerialListsItsFiles) {
    const auto ups = StartPtyUps("kazur-block");
    const CliResult result = RunCli(Invocation({"--serial", ups->DevicePath(), "--kazur"}));

    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.err, "All records donwloaded!\n");
    const std::vector<std::string> files = Lines(result.out);
    ASSERT_EQ(files.size(), 3u) << result.out;
    const char* extensions[] = {".khe", ".khd", ".kcf"};
    for (size_t i = 0; i < files.size(); ++i) {
        EXPECT_EQ(files[i].rfind(Out() + "/KZ1234567890123_", 0), 0u) << files[i];
        EXPECT_EQ(Extension(files[i]), extensions[i]);
        EXPECT_FALSE(ReadFile(files[i]).empty()) << files[i];
    }
    EXPECT_EQ(ListFolder(Out()).size(), 3u);
}

TEST_F(CliTest, VorneDownloadOverNetworkListsItsFiles) {
    const auto ups = StartTcpUps("vorne");
    const std::string name = Out() + "/(QTV)_[date]_[time]";
    const CliResult result = RunCli(Invocation({"--network", Address(*ups), "--vorne", "--name", name}));

    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.err, "All records donwloaded!\n");
    const std::vector<std::string> files = Lines(result.out);
    ASSERT_EQ(files.size(), 2u) << result.out;
    EXPECT_EQ(files[0].rfind(Out() + "/QTV_", 0), 0u) << files[0];
    EXPECT_EQ(Extension(files[0]), ".his");
    EXPECT_EQ(ReadFile(files[0]).size(), 122u * 104u);
    EXPECT_EQ(Extension(files[1]), ".ram");
    EXPECT_EQ(files[1].substr(0, files[1].size() - 4), files[0].substr(0, files[0].size() - 4));
}

// A file the download could replace is asked about first; only a Yes lets the download start, and the
// existing file itself is never touched (the new names carry the stamp).
TEST_F(CliTest, ExistingFileQuestion) {
    struct Case {
        const char* what;
        bool yesOption;
        bool terminal;
        const char* typed;
        int exitCode;
    };
    const Case cases[] = {
        {"no terminal to ask", false, false, "", 4}, {"--yes", true, false, "", 0},
        {"typed y", false, true, "y\n", 0},          {"typed YES", false, true, "YES\n", 0},
        {"typed n", false, true, "n\n", 4},          {"just Enter", false, true, "\n", 4},
    };
    const std::string existing = Out() + "/report.khd";
    WriteFile(existing, "kept");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto ups = StartPtyUps("kazur-block");
        // No records: the identification alone shows whether the download started.
        CliInvocation invocation = Invocation(
            {"--serial", ups->DevicePath(), "--kazur", "--records", "", "--name", Out() + "/report"});
        if (c.yesOption) {
            invocation.args.push_back("--yes");
        }
        invocation.stdinTerminal = c.terminal;
        invocation.terminalInput = c.typed;
        const CliResult result = RunCli(invocation);

        EXPECT_EQ(result.exitCode, c.exitCode) << result.err;
        EXPECT_EQ(result.err.rfind(existing + ": File already exist! Do you want replace it? [y/N] ", 0), 0u)
            << result.err;
        EXPECT_EQ(ups->RequestCount() > 0, c.exitCode == 0);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(ReadFile(existing), "kept");
    }
}

TEST_F(CliTest, FailedDownloadEndsWithItsBox) {
    struct Case {
        const char* personality;
        bool tcp;
        Fault fault;
        const char* box;
    };
    const Case cases[] = {
        // Request 4 is the first event block (after the speed request, the identification and HR 0).
        {"kazur-block", false, {4, FaultKind::CorruptCheck, -1}, "Error in ReadBuffer serial port"},
        {"vorne", true, {1, FaultKind::Disconnect, -1}, "Error in Network connection"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box);
        const auto ups =
            c.tcp ? StartTcpUps(c.personality, {c.fault}) : StartPtyUps(c.personality, {c.fault});
        const std::vector<std::string> link = c.tcp ? std::vector<std::string>{"--network", Address(*ups)}
                                                    : std::vector<std::string>{"--serial", ups->DevicePath()};
        std::vector<std::string> args = link;
        args.push_back(c.personality == std::string("vorne") ? "--vorne" : "--kazur");
        const CliResult result = RunCli(Invocation(args));

        EXPECT_EQ(result.exitCode, 1);
        EXPECT_NE(result.err.find(std::string(c.box) + "\n"), std::string::npos) << result.err;
        EXPECT_EQ(result.err.find("All records donwloaded!"), std::string::npos) << result.err;
    }
}

// A disk that fills up (here: the file size limit the program inherits) ends the download at the
// first file that does not fit, with its name and the system's reason, and exit code 1.
TEST_F(CliTest, FileThatDoesNotFitEndsTheDownloadAsFailed) {
    for (const bool network : {false, true}) {
        SCOPED_TRACE(network ? "network" : "serial");
        const auto ups = network ? StartTcpUps("kazur-block") : StartPtyUps("kazur-block");
        const std::string link = network ? Address(*ups) : ups->DevicePath();
        CliResult result;
        {
            const FileSizeLimit limit(2000);  // the .khe (1,379 bytes) fits, the .khd (2,295) does not
            result = RunCli(Invocation({network ? "--network" : "--serial", link, "--kazur", "--name",
                                        Out() + "/full" + (network ? "-net" : "-ser")}));
        }
        EXPECT_EQ(result.exitCode, 1) << result.err;
        EXPECT_EQ(result.err.find("All records donwloaded!"), std::string::npos) << result.err;
        const std::vector<std::string> lines = Lines(result.err);
        ASSERT_EQ(lines.size(), 1u) << result.err;
        EXPECT_EQ(lines[0].rfind("File not written: " + Out() + "/full", 0), 0u) << lines[0];
        EXPECT_EQ(lines[0].substr(lines[0].size() - 21), ".khd (File too large)") << lines[0];
    }
}

// A data folder the program cannot use (here a file in its place) is told in one line; the download
// itself, into another folder, goes on.
TEST_F(CliTest, RefusedDataFolderIsToldInOneLine) {
    WriteFile(Common() + "/Tavimo", "a file in the folder's place");
    const auto ups = StartPtyUps("kazur-block");
    const CliResult result = RunCli(Invocation({"--serial", ups->DevicePath(), "--kazur"}));
    EXPECT_EQ(result.exitCode, 0) << result.err;
    const std::vector<std::string> lines = Lines(result.err);
    ASSERT_EQ(lines.size(), 2u) << result.err;
    EXPECT_EQ(lines[0].rfind("The data folder " + Common() + "/Tavimo/ is not used: ", 0), 0u) << lines[0];
    EXPECT_EQ(lines[1], "All records donwloaded!");
}

// A VORNE memory dump whose new protocol fails goes on with the old one. When that completes, the
// download has ended with everything written: the box of the failure is printed, the exit code is 0.
TEST_F(CliTest, MemoryDumpRecoveredByTheOldProtocolSucceeds) {
    struct Case {
        const char* box;
        bool tcp;
        bool newProtocol;
        std::vector<Fault> faults;
        const char* records;
    };
    // With the memory alone, request 1 is the first block request of the new protocol.
    const Case cases[] = {
        {"UPS not respond", true, false, {}, "history,memory"},
        {"Error checksum of RAM bytes", true, true, {{1, FaultKind::CorruptCheck, -1}}, "memory"},
        {"Error in ReadBufferNew serial port", false, true, {{1, FaultKind::Silence, -1}}, "memory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box);
        SimOptions options;
        options.personality = "vorne";
        options.vorne.newProtocol = c.newProtocol;
        options.faults = c.faults;
        Simulator ups(options);
        ASSERT_TRUE(c.tcp ? ups.StartTcp() : ups.StartPty());
        const std::string folder = Out() + "/" + (c.tcp ? "tcp" : "pty") + std::to_string(c.faults.size());
        ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
        std::vector<std::string> args = c.tcp ? std::vector<std::string>{"--network", Address(ups)}
                                              : std::vector<std::string>{"--serial", ups.DevicePath()};
        args.insert(args.end(),
                    {"--vorne", "--records", c.records, "--name", folder + "/(QTV)_[date]_[time]"});
        const CliResult result = RunCli(Invocation(args));

        EXPECT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(Lines(result.err), (std::vector<std::string>{c.box, "All records donwloaded!"}));
        const std::vector<std::string> files = Lines(result.out);
        ASSERT_FALSE(files.empty());
        EXPECT_EQ(files.size(), std::string(c.records) == "memory" ? 1u : 2u) << result.out;
        EXPECT_EQ(Extension(files.back()), ".ram");
        EXPECT_EQ(ReadFile(files.back()).size(), 34u * 128u);
    }
}

// The network procedure ends without a box when the adapter cannot be reached; the program still says so.
TEST_F(CliTest, LinkThatCannotBeOpenedIsReported) {
    // Bound but not listening: a connection attempt is refused at once, and no other program can take
    // the port meanwhile.
    const int closedPort = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    ASSERT_EQ(bind(closedPort, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    ASSERT_EQ(getsockname(closedPort, reinterpret_cast<sockaddr*>(&address), &length), 0);
    const std::string target = "127.0.0.1:" + std::to_string(ntohs(address.sin_port));
    // After the system's text, what was tried and what to check.
    const std::string refused =
        ": the adapter took no connection. Check its address and port, its power and the "
        "network, then try ondravel-cli --identify --network " +
        target;

    const struct {
        std::vector<std::string> args;
        std::vector<std::string> lines;
    } cases[] = {
        {{"--network", target, "--kazur"},
         {"Cannot connect to " + target, "Tried KAZUR on adapter " + target + refused}},
        {{"--network", target, "--vorne"},
         {"Cannot connect to " + target, "Tried VORNE on adapter " + target + refused}},
        {{"--serial", Out() + "/no-such-tty", "--kazur"},
         {"Cannot open serial port", "No such device: " + Out() + "/no-such-tty",
          "Tried KAZUR on port " + Out() +
              "/no-such-tty at 1200, 9600 and 115200 baud: the port could not be opened. Check the device "
              "name "
              "and its permissions"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines.front());
        const CliResult result = RunCli(Invocation(c.args));
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(Lines(result.err), c.lines) << result.err;
        EXPECT_EQ(result.out, "");
    }
    close(closedPort);
}

// On a terminal each progress window is a bar redrawn in place; boxes start on lines of their own.
TEST_F(CliTest, ProgressBarsOnATerminal) {
    const auto ups = StartTcpUps("vorne");
    CliInvocation invocation = Invocation({"--network", Address(*ups), "--vorne"});
    invocation.stderrTerminal = true;
    const CliResult result = RunCli(invocation);

    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.err.find("\rHistory records downloading [#"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("\rMemory records downloading [#"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("/122"), std::string::npos);
    // The last bar is ended by one line end before the closing box; the summary line comes last.
    const std::string closing = "\nAll records donwloaded!\n";
    const size_t box = result.err.rfind(closing);
    ASSERT_NE(box, std::string::npos) << result.err;
    EXPECT_NE(result.err[box - 1], '\n');
    const std::string summary = result.err.substr(box + closing.size());
    EXPECT_TRUE(
        std::regex_match(summary, std::regex("2 files, [1-9][0-9]* bytes received in [0-9]+\\.[0-9] s\n")))
        << summary;
    // Every redraw fits an 80-column terminal (the child's terminal reports no size).
    for (const std::string& line : Lines(result.err)) {
        size_t start = 0;
        while (start <= line.size()) {
            size_t end = line.find('\r', start);
            end = end == std::string::npos ? line.size() : end;
            EXPECT_LT(end - start, 80u) << line;
            start = end + 1;
        }
    }
    EXPECT_EQ(Lines(result.out).size(), 2u);
}

// A debug run traces on standard error and into debugdown.log; standard output holds the paths of the
// files written and nothing else, wherever the switch stands and however it is spelt.
TEST_F(CliTest, DebugRunTracesOnStandardErrorAndListsOnlyTheFiles) {
    const auto ups = StartTcpUps("vorne");
    const std::vector<std::vector<std::string>> runs = {
        {"-debug", "--network", Address(*ups), "--vorne", "--records", "history"},
        {"--network", Address(*ups), "--debug", "--vorne"},
        {"--network", Address(*ups), "--vorne", "--records", "memory", "-debug"},
    };
    const std::vector<std::vector<std::string>> extensions = {{".his"}, {".his", ".ram"}, {".ram"}};
    for (size_t i = 0; i < runs.size(); ++i) {
        SCOPED_TRACE(runs[i].front() + " ... " + runs[i].back());
        const CliResult result = RunCli(Invocation(runs[i]));
        EXPECT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(result.err.rfind("Debug screen\n\r", 0), 0u) << result.err;
        EXPECT_EQ(result.err.find("Allocate console"), std::string::npos);
        EXPECT_NE(result.err.find("\nFree console ..."), std::string::npos) << result.err;
        EXPECT_NE(result.err.find("All records donwloaded!\n"), std::string::npos);
        const std::vector<std::string> files = Lines(result.out);
        ASSERT_EQ(files.size(), extensions[i].size()) << result.out;
        for (size_t k = 0; k < files.size(); ++k) {
            EXPECT_EQ(files[k].rfind(Out() + "/QTV_", 0), 0u) << files[k];
            EXPECT_EQ(Extension(files[k]), extensions[i][k]);
            EXPECT_TRUE(FileExists(files[k]));
        }
        // Every trace line went to standard error: the stream's own lines hold only the paths.
        for (const char* traced : {"\r", "<-", "->", "Debug screen"}) {
            EXPECT_EQ(result.out.find(traced), std::string::npos) << result.out;
        }
        for (const std::string& file : files) {
            std::filesystem::remove(file);  // the next run's names may be of the same second
        }
    }
    EXPECT_NE(ReadFile(Common() + "/Tavimo/debugdown.log").find("Allocate console ..."), std::string::npos);
}

}  // namespace

}  // namespace ondravel
