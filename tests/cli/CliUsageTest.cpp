// What the program refuses before any download: bad arguments, unusable input, a second copy.

#include <cstdlib>

#include "CliTestFixture.h"
#include "program/SingleInstance.h"
#include "support/FileLimits.h"

namespace ondravel {

namespace {

// One row of a refusal table: args go to the child after the program's name, and says is text its
// standard error must contain. BadArgumentsAreUsageErrorsThatTouchNothing puts "ondravel-cli: "
// directly in front of says, so there it must be the beginning of the message;
// UnusableInputIsRefusedBeforeAnythingIsSent accepts it anywhere.
struct UsageCase {
    std::vector<std::string> args;
    std::string says;
};

// Each row runs a new child, but all of them share the test's folders, which nothing empties in
// between. One look at the folders after the loop therefore covers every row.
TEST_F(CliTest, BadArgumentsAreUsageErrorsThatTouchNothing) {
    const UsageCase cases[] = {
        {{}, "a link is needed"},
        {{"--kazur"}, "a link is needed"},
        {{"--serial", "COM1", "--records", "events"}, "--records needs its family"},
        {{"--identify"}, "--identify needs a link"},
        {{"--identify", "--serial", "COM1", "--network", "10.0.0.5"}, "--identify takes one link"},
        {{"--identify", "--serial", "COM1", "--kazur"}, "--kazur does not go with --identify"},
        {{"--identify", "--network", ":34000"}, "--network needs the adapter's address"},
        {{"--serial", "COM1", "--kazur", "--records", "events,history"}, "unknown record kind 'history'"},
        {{"--serial", "COM1", "--vorne", "--records", "config"}, "unknown record kind 'config'"},
        {{"--serial", "COM1", "--kazur", "--max-speed", "9600"}, "--max-speed must be 19200 or 115200"},
        {{"--network", ":34000", "--kazur"}, "--network needs the adapter's address"},
        {{"--serial", "--kazur"}, "--serial needs a value"},
        {{"--serial", "COM1", "--kazur", "--name"}, "--name needs a value"},
        {{"--serial", "COM1", "--serial", "COM2", "--kazur"}, "--serial given twice"},
        {{"--serial", "COM1", "--kazur=yes"}, "--kazur takes no value"},
        {{"--serial", "COM1", "--kazur", "--frobnicate"}, "unknown argument '--frobnicate'"},
        {{"--serial", "COM1", "--kazur", "extra"}, "unknown argument 'extra'"},
        {{"-Debug", "--serial", "COM1", "--kazur"}, "unknown argument '-Debug'"},
        {{"--serial", "COM1", "--kazur", "--debug=yes"}, "unknown argument '--debug=yes'"},
        {{"--fleet", "fleet.txt", "--yes=1"}, "--yes takes no value"},
    };
    for (const UsageCase& c : cases) {
        const CliResult result = RunCli(Invocation(c.args));
        // Labels the checks below until the iteration ends, so a failure tells which row it
        // belongs to.
        SCOPED_TRACE(c.says);
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_NE(result.err.find("ondravel-cli: " + c.says), std::string::npos) << result.err;
        // Besides naming the mistake, the message has to point the user to the help option.
        EXPECT_NE(result.err.find("--help"), std::string::npos);
        EXPECT_EQ(result.out, "");
    }
    EXPECT_TRUE(ListFolder(Common()).empty());
    EXPECT_TRUE(ListFolder(Out()).empty());
}

// Options that contradict each other: exit 2 before anything is touched, the message naming both.
TEST_F(CliTest, ClashingOptionsAreUsageErrorsThatNameBoth) {
    // Both first and second must appear in the message, in either order. They need not follow the
    // order of args: "--serial COM1 --list-ports" lists --list-ports first.
    struct Clash {
        std::vector<std::string> args;
        std::string first;
        std::string second;
    };
    // The --max-speed rows use 19200 and 115200, the two values the option accepts, so it is the
    // combination that gets refused and not the number. Options with a value appear in both
    // spellings, "--name=x" and "--jobs 4".
    const Clash cases[] = {
        {{"--serial", "COM1", "--network", "10.0.0.5", "--kazur"}, "--serial", "--network"},
        {{"--serial", "COM1", "--kazur", "--vorne"}, "--kazur", "--vorne"},
        {{"--serial", "COM1", "--vorne", "--max-speed", "115200"}, "--max-speed", "--vorne"},
        {{"--vorne", "--max-speed=19200", "--serial", "COM1"}, "--max-speed", "--vorne"},
        {{"--network", "10.0.0.5", "--kazur", "--max-speed", "19200"}, "--max-speed", "--network"},
        {{"--list-ports", "--kazur"}, "--list-ports", "--kazur"},
        {{"--serial", "COM1", "--list-ports"}, "--list-ports", "--serial"},
        {{"--list-ports", "--version"}, "--version", "--list-ports"},
        {{"--version", "--yes"}, "--version", "--yes"},
        {{"--version", "--name=x"}, "--version", "--name"},
        {{"--fleet", "fleet.txt", "--list-ports"}, "--list-ports", "--fleet"},
        {{"--fleet", "fleet.txt", "--serial", "COM1"}, "--serial", "--fleet"},
        {{"--fleet", "fleet.txt", "--name=x"}, "--name", "--fleet"},
        {{"--fleet", "fleet.txt", "extra"}, "'extra'", "--fleet"},
        {{"--serial", "COM1", "--kazur", "--jobs", "4"}, "--jobs", "--fleet"},
        {{"--network", "10.0.0.5", "--vorne", "--out", "sites"}, "--out", "--fleet"},
    };
    for (const Clash& c : cases) {
        const CliResult result = RunCli(Invocation(c.args));
        SCOPED_TRACE(c.first + " with " + c.second);
        EXPECT_EQ(result.exitCode, 2);
        // Only the first line is searched, so an option named further down cannot pass for one
        // named in the message. When nothing was printed the line is empty and the prefix check
        // fails, where indexing an empty vector would be undefined.
        const std::string line = Lines(result.err).empty() ? "" : Lines(result.err)[0];
        // rfind with position 0 can match only at the very beginning, which makes this a prefix
        // test.
        EXPECT_EQ(line.rfind("ondravel-cli: ", 0), 0u) << result.err;
        EXPECT_NE(line.find(c.first), std::string::npos) << line;
        EXPECT_NE(line.find(c.second), std::string::npos) << line;
        EXPECT_EQ(result.out, "");
    }
    EXPECT_TRUE(ListFolder(Common()).empty());
    EXPECT_TRUE(ListFolder(Run()).empty());  // no guard was even looked at
}

// The trace switch in either spelling, anywhere: it clashes with nothing.
TEST_F(CliTest, DebugSwitchIsTakenAnywhere) {
    // The last row gives both spellings at once, which is accepted although a repeated --serial is
    // an error. The exact comparison of the output also shows that the switch adds nothing to
    // standard output.
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"--version", "--debug"}, {"-debug", "--version"}, {"--debug", "-debug", "--version"}}) {
        const CliResult result = RunCli(Invocation(args));
        EXPECT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(result.out, "Ondravel - Version 3.0.1\n");
    }
}

// Both programs' help texts fit a terminal of 80 columns; both tell their version.
TEST_F(CliTest, HelpAndVersion) {
    const CliResult version = RunCli(Invocation({"--version"}));
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, "Ondravel - Version 3.0.1\n");
    CliInvocation simVersion = Invocation({"--version"});
    // Only the program changes; the working folder and environment prepared by Invocation stay.
    simVersion.program = UpssimPath();
    const CliResult upssim = RunCli(simVersion);
    EXPECT_EQ(upssim.exitCode, 0) << upssim.err;
    EXPECT_EQ(upssim.out, "upssim - Version 3.0.1\n");

    // Help is asked for after a complete link, and must still be printed with exit code 0 instead
    // of the link being used.
    for (const char* help : {"--help", "-h"}) {
        const CliResult result = RunCli(Invocation({"--serial", "COM1", help}));
        EXPECT_EQ(result.exitCode, 0);
        EXPECT_NE(result.out.find("ondravel-cli [--debug] --serial DEVICE"), std::string::npos) << result.out;
        EXPECT_NE(result.out.find("Exit codes:"), std::string::npos);
        EXPECT_NE(result.out.find("Interrupted (download incomplete); files left: ..."), std::string::npos);
    }
    CliInvocation simHelp = Invocation({"--help"});
    simHelp.program = UpssimPath();
    for (const CliResult& result : {RunCli(Invocation({"--help"})), RunCli(simHelp)}) {
        EXPECT_EQ(result.exitCode, 0);
        // Without a minimum length, an empty help text would pass the loop below without a single
        // check.
        EXPECT_GT(Lines(result.out).size(), 20u) << result.out;
        for (const std::string& line : Lines(result.out)) {
            // size() counts bytes, so a character outside ASCII would count more than once and the
            // limit would be reached early.
            EXPECT_LE(line.size(), 80u) << line;
            // A tab is one byte but can move the cursor several columns, so with tabs the length
            // above would not tell the width on screen.
            EXPECT_EQ(line.find('\t'), std::string::npos) << line;
        }
    }
}

// Input the download cannot use is refused with its box text before a single byte reaches the UPS.
TEST_F(CliTest, UnusableInputIsRefusedBeforeAnythingIsSent) {
    // A simulator that really answers: the rows using its port have a working link, so only the
    // refusal keeps requests from reaching it.
    const auto ups = StartPtyUps("kazur-block");
    const std::string pty = ups->DevicePath();
    // A second folder for the obstacles, because Out() must be found empty at the end.
    TempDir elsewhere;
    WriteFile(elsewhere.File("plain-file"), "not a folder");
    ReadOnlyFolder readOnly(elsewhere.File("read-only"));
    // If files could still be made there, the "Cannot write in folder" row would not meet the
    // condition it is meant to test.
    ASSERT_TRUE(readOnly.Ready()) << "a folder no file can be made in";
    // Some texts stop early on purpose: "Cannot write in folder: ... (" leaves the reason in the
    // parentheses unchecked, and "File name too long: " leaves out the name.
    const UsageCase cases[] = {
        {{"--serial", "ttyX", "--kazur"}, "'ttyX' is not a valid integer value"},
        {{"--network", "127.0.0.1:abc", "--vorne"}, "'abc' is not a valid integer value"},
        {{"--network", "127.0.0.1:", "--kazur"}, "'' is not a valid integer value"},
        // Without a family too: a link the door refuses is not identified first.
        {{"--serial", ""}, "'' is not a valid integer value"},
        {{"--serial", "ttyX"}, "'ttyX' is not a valid integer value"},
        {{"--network", "127.0.0.010"}, "Address 127.0.0.010: a part begins with 0"},
        {{"--serial", pty, "--kazur", "--name", ""}, "Filename cannot be empty!"},
        {{"--serial", pty, "--kazur", "--name", Out() + "/missing/report"},
         "No such folder: " + Out() + "/missing"},
        {{"--network", "127.0.0.1:1", "--vorne", "--name", elsewhere.File("plain-file") + "/report"},
         "Not a folder: " + elsewhere.File("plain-file")},
        {{"--serial", pty, "--vorne", "--name", readOnly.Path() + "/report"},
         "Cannot write in folder: " + readOnly.Path() + " ("},
        {{"--serial", pty, "--kazur", "--name", Out() + "/" + std::string(240, 'n')}, "File name too long: "},
    };
    for (const UsageCase& c : cases) {
        const CliResult result = RunCli(Invocation(c.args));
        SCOPED_TRACE(c.says);
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_NE(result.err.find(c.says), std::string::npos) << result.err;
        EXPECT_EQ(result.out, "");
    }
    EXPECT_EQ(ups->RequestCount(), 0);
    // Also shows that the missing folder named in one of the rows was not created.
    EXPECT_TRUE(ListFolder(Out()).empty());
}

// With another copy holding the guard: its message and exit code 3, and not even the trace file of a
// debug run is made.
TEST_F(CliTest, SecondCopyIsRefused) {
    const char* before = std::getenv("XDG_RUNTIME_DIR");
    // Copied because setenv may invalidate the text getenv returned; from here on, before only
    // tells whether the variable was set.
    const std::string saved = before ? before : "";
    // Set before the guard is taken, so that this process holds it in the same folder where the
    // child looks for it.
    setenv("XDG_RUNTIME_DIR", Run().c_str(), 1);
    SingleInstance running;
    // Kept for later instead of asserted here: a failing ASSERT leaves the test at once, and the
    // changed variable would carry over into the tests that follow.
    const bool held = running.Acquire();
    const auto ups = StartPtyUps("kazur-block");

    const CliResult result = RunCli(Invocation({"-debug", "--serial", ups->DevicePath(), "--kazur"}));
    // RunCli has returned, so the child is finished; releasing earlier could let it take the guard
    // itself.
    running.Release();
    if (before) {
        setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
    } else {
        // A variable that was not set is removed again, since an empty value is not the same as
        // none.
        unsetenv("XDG_RUNTIME_DIR");
    }

    ASSERT_TRUE(held);
    EXPECT_EQ(result.exitCode, 3);
    // The whole of standard error is compared, so not even the debug switch may add a line to it.
    EXPECT_EQ(result.err, "Kazur history download already run\n");
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(ups->RequestCount(), 0);
    EXPECT_TRUE(ListFolder(Common()).empty());
}

}  // namespace

}  // namespace ondravel
