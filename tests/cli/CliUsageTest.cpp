// What the program refuses before any download: bad arguments, unusable input, a second copy.

#include <cstdlib>

#include "CliTestFixture.h"
#include "app/SingleInstance.h"
#include "support/FileLimits.h"

namespace ondravel {

namespace {

// Runs the real program with arguments, input or surroundings it has to refuse, and checks the
// exit code, both output streams and what was left behind. Table-driven tests feed each row to
// Invocation and RunCli, then look for the row's text in stderr. Refused arguments and unusable
// input both end in exit code 2, while a second copy ends in 3. Side effects are checked through
// the fixture's folders and the simulator's request count, which have to stay empty and zero.
struct UsageCase {
    std::vector<std::string> args;
    std::string says;
};

TEST_F(CliTest, BadArgumentsAreUsageErrorsThatTouchNothing) {
    const UsageCase cases[] = {
        {{}, "a link is needed"},
        {{"--kazur"}, "a link is needed"},
        {{"--serial", "COM1"}, "a family is needed"},
        {{"--serial", "COM1", "--network", "10.0.0.5", "--kazur"}, "choose one link"},
        {{"--serial", "COM1", "--kazur", "--vorne"}, "choose one family"},
        {{"--serial", "COM1", "--kazur", "--records", "events,history"}, "unknown record kind 'history'"},
        {{"--serial", "COM1", "--vorne", "--records", "config"}, "unknown record kind 'config'"},
        {{"--serial", "COM1", "--kazur", "--max-speed", "9600"}, "--max-speed must be 19200 or 115200"},
        {{"--network", "10.0.0.5", "--kazur", "--max-speed", "19200"},
         "--max-speed applies to --serial only"},
        {{"--network", ":34000", "--kazur"}, "--network needs the adapter's address"},
        {{"--serial", "--kazur"}, "--serial needs a value"},
        {{"--serial", "COM1", "--kazur", "--name"}, "--name needs a value"},
        {{"--serial", "COM1", "--serial", "COM2", "--kazur"}, "--serial given twice"},
        {{"--serial", "COM1", "--kazur=yes"}, "--kazur takes no value"},
        {{"--serial", "COM1", "--kazur", "--frobnicate"}, "unknown argument '--frobnicate'"},
        {{"--serial", "COM1", "--kazur", "extra"}, "unknown argument 'extra'"},
        {{"--serial", "COM1", "--kazur", "-debug"}, "-debug must be the first argument"},
        {{"-Debug", "--serial", "COM1", "--kazur"}, "unknown argument '-Debug'"},
    };
    // The rows share one set of folders, so the folder checks after the loop cover all the runs
    // together.
    for (const UsageCase& c : cases) {
        const CliResult result = RunCli(Invocation(c.args));
        SCOPED_TRACE(c.says);
        EXPECT_EQ(result.exitCode, 2);
        // The prefix is joined to the expected text, so a row here has to hold the beginning of
        // the message, not a piece from its middle.
        EXPECT_NE(result.err.find("ondravel-cli: " + c.says), std::string::npos) << result.err;
        EXPECT_NE(result.err.find("--help"), std::string::npos);
        EXPECT_EQ(result.out, "");
    }
    EXPECT_TRUE(ListFolder(Common()).empty());
    EXPECT_TRUE(ListFolder(Out()).empty());
}

TEST_F(CliTest, HelpAndVersion) {
    const CliResult version = RunCli(Invocation({"--version"}));
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, "Ondravel - Version 3.0.1\n");

    // The link comes without a family, which alone is a usage error, so this also shows that a
    // help request wins over incomplete arguments, even as the last one.
    for (const char* help : {"--help", "-h"}) {
        const CliResult result = RunCli(Invocation({"--serial", "COM1", help}));
        EXPECT_EQ(result.exitCode, 0);
        EXPECT_NE(result.out.find("ondravel-cli [-debug] --serial DEVICE"), std::string::npos) << result.out;
        EXPECT_NE(result.out.find("Exit codes:"), std::string::npos);
    }
}

// Input the download cannot use is refused with its box text before a single byte reaches the UPS.
TEST_F(CliTest, UnusableInputIsRefusedBeforeAnythingIsSent) {
    const auto ups = StartPtyUps("kazur-block");
    const std::string pty = ups->DevicePath();
    // Kept apart from the fixture's folders because Out() has to be empty at the end.
    TempDir elsewhere;
    WriteFile(elsewhere.File("plain-file"), "not a folder");
    ReadOnlyFolder readOnly(elsewhere.File("read-only"));
    ASSERT_TRUE(readOnly.Ready()) << "a folder no file can be made in";
    const UsageCase cases[] = {
        {{"--serial", "ttyX", "--kazur"}, "'ttyX' is not a valid integer value"},
        {{"--network", "127.0.0.1:abc", "--vorne"}, "'abc' is not a valid integer value"},
        {{"--network", "127.0.0.1:", "--kazur"}, "'' is not a valid integer value"},
        {{"--serial", pty, "--kazur", "--name", ""}, "Filename cannot be empty!"},
        {{"--serial", pty, "--kazur", "--name", Out() + "/missing/report"},
         "No such folder: " + Out() + "/missing"},
        {{"--network", "127.0.0.1:1", "--vorne", "--name", elsewhere.File("plain-file") + "/report"},
         "Not a folder: " + elsewhere.File("plain-file")},
        {{"--serial", pty, "--vorne", "--name", readOnly.Path() + "/report"},
         "Cannot write in folder: " + readOnly.Path() + " ("},
        {{"--serial", pty, "--kazur", "--name", Out() + "/" + std::string(240, 'n')}, "File name too long: "},
    };
    // The rows with the simulator's device have a working link, so only the file name can be the
    // reason for their refusal.
    for (const UsageCase& c : cases) {
        const CliResult result = RunCli(Invocation(c.args));
        SCOPED_TRACE(c.says);
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_NE(result.err.find(c.says), std::string::npos) << result.err;
        EXPECT_EQ(result.out, "");
    }
    // Only the rows that use the pseudo-terminal could raise this count; the network rows point
    // elsewhere.
    EXPECT_EQ(ups->RequestCount(), 0);
    EXPECT_TRUE(ListFolder(Out()).empty());
}

// With another copy holding the guard: its message and exit code 3, and not even the trace file of a
// debug run is made.
TEST_F(CliTest, SecondCopyIsRefused) {
    const char* before = std::getenv("XDG_RUNTIME_DIR");
    // Copied before setenv, which may invalidate the pointer getenv returned; afterwards the
    // pointer serves only to tell set from unset.
    const std::string saved = before ? before : "";
    // The guard taken in this process has to lie in the folder the child looks in, so the variable
    // is changed before Acquire.
    setenv("XDG_RUNTIME_DIR", Run().c_str(), 1);
    SingleInstance running;
    // Kept for later: a failing ASSERT returns at once, which here would skip restoring the
    // environment for tests that follow in this process.
    const bool held = running.Acquire();
    const auto ups = StartPtyUps("kazur-block");

    const CliResult result = RunCli(Invocation({"-debug", "--serial", ups->DevicePath(), "--kazur"}));
    // The guard is held until RunCli has returned, so the child meets it for its whole run.
    running.Release();
    // A variable that was set but empty is put back as empty, and one that was unset is removed
    // again.
    if (before) {
        setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
    } else {
        unsetenv("XDG_RUNTIME_DIR");
    }

    ASSERT_TRUE(held);
    EXPECT_EQ(result.exitCode, 3);
    // Compared whole, so -debug may not add any line to stderr either.
    EXPECT_EQ(result.err, "Kazur history download already run\n");
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(ups->RequestCount(), 0);
    EXPECT_TRUE(ListFolder(Common()).empty());
}

}  // namespace

}  // namespace ondravel
