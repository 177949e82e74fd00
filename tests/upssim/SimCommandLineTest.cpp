// The upssim command line: the parser's table of options, and the program itself run as a process.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sstream>

#include "support/UpsSimWire.h"
#include "upssim/core/SimCommandLine.h"

namespace ondravel {

namespace {

std::vector<std::string> Words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string word; in >> word;) {
        words.push_back(word);
    }
    return words;
}

TEST(SimCommandLineTest, ReadsEveryOption) {
    SimCommand c;
    std::string error;
    ASSERT_TRUE(ParseSimCommandLine(
        Words(
            "--personality kazur-memory --pty --tcp 34000 --paced --fault 3:nak --fault 5:split:40 "
            "--serial SN42 --model-code 7 --event-blocks 4 --data-blocks 0 --event-ring 10:3 "
            "--data-ring=200:1 --seed 9 --listen-baud 9600 --listen-baud 19200 --no-version --refuse-speed "
            "--ident 3004 --slots 5,0,255 --no-new-protocol --no-old-protocol --quiet --exit-after-idle 30"),
        &c, &error))
        << error;
    EXPECT_EQ(c.options.personality, "kazur-memory");
    EXPECT_TRUE(c.pty && c.tcp && c.options.paced && c.quiet);
    EXPECT_EQ(c.tcpPort, 34000);
    ASSERT_EQ(c.options.faults.size(), 2u);
    EXPECT_EQ(c.options.faults[1].kind, FaultKind::Split);
    EXPECT_EQ(c.options.faults[1].value, 40);
    const KazurUpsConfig& k = c.options.kazur;
    EXPECT_EQ(k.serialNumber, "SN42");
    EXPECT_EQ(k.modelCode, '7');
    EXPECT_EQ(k.eventBlocks, 4);
    EXPECT_EQ(k.dataBlocks, 0);
    // The ring's start may lie after its end, so 10:3 is accepted and kept as given. The data ring
    // below covers the "=" form of an option as well.
    EXPECT_EQ(k.eventStart, 10);
    EXPECT_EQ(k.eventEnd, 3);
    EXPECT_EQ(k.dataStart, 200);
    EXPECT_EQ(k.dataEnd, 1);
    EXPECT_EQ(k.seed, 9u);
    EXPECT_EQ(k.listenBauds, (std::set<int>{9600, 19200}));  // the default 1200 is replaced
    EXPECT_FALSE(k.reportsVersion);
    EXPECT_TRUE(k.refuseSpeed);
    const VorneUpsConfig& v = c.options.vorne;
    EXPECT_EQ(v.identification, 3004);
    EXPECT_EQ(v.slotIndexes, (std::vector<int>{5, 0, 255}));
    // The one --seed reaches both the KAZUR and the VORNE settings.
    EXPECT_EQ(v.seed, 9u);
    EXPECT_FALSE(v.newProtocol || v.oldProtocol);
    EXPECT_EQ(c.exitAfterIdle, 30);
}

TEST(SimCommandLineTest, TcpPortIsOptional) {
    const struct {
        const char* line;
        bool pty;
        int port;
    } cases[] = {
        {"--tcp", false, 0}, {"--tcp --pty", true, 0}, {"--tcp 0", false, 0}, {"--tcp=4000", false, 4000}};
    for (const auto& c : cases) {
        SimCommand command;
        std::string error;
        ASSERT_TRUE(ParseSimCommandLine(Words(c.line), &command, &error)) << c.line;
        EXPECT_TRUE(command.tcp);
        EXPECT_EQ(command.pty, c.pty);
        EXPECT_EQ(command.tcpPort, c.port);
        EXPECT_EQ(command.tcpAddress, "127.0.0.1");
    }
    SimCommand command;
    std::string error;
    ASSERT_TRUE(ParseSimCommandLine(Words("--tcp 4000 --listen 127.0.0.9"), &command, &error)) << error;
    EXPECT_EQ(command.tcpAddress, "127.0.0.9");
    ASSERT_TRUE(ParseSimCommandLine(Words("--listen=::1 --tcp"), &command, &error)) << error;
    EXPECT_EQ(command.tcpAddress, "::1");
}

TEST(SimCommandLineTest, RefusesBadOptions) {
    for (const char* line : {"",
                             "--personality vorne",
                             "--pty --personality kazur",
                             "--pty --bogus",
                             "--pty --seed",
                             "--pty --fault 0:nak",
                             "--tcp 70000",
                             "--tcp=x",
                             "--pty --ident 65536",
                             "--pty --slots 1,256",
                             "--pty --slots 1,",
                             "--pty --event-ring 5",
                             "--pty --model-code 12",
                             "--pty --serial 12345678901234567",
                             "--pty --listen-baud 0",
                             "--pty --exit-after-idle 0",
                             "--pty=1",
                             "--tcp --listen 192.168.1.1",
                             "--tcp --listen",
                             "--tcp --listen ::"}) {
        SimCommand command;
        std::string error;
        EXPECT_FALSE(ParseSimCommandLine(Words(line), &command, &error)) << line;
        EXPECT_FALSE(error.empty()) << line;
    }
}

// The program, started with its output on a pipe.
struct Program {
    pid_t pid = -1;
    int output = -1;

    bool Start(const std::vector<std::string>& args) {
        int fds[2];
        // Both ends close on exec, so the program inherits neither; its standard output survives
        // because dup2 makes a copy without that flag.
        if (pipe2(fds, O_CLOEXEC) != 0) {
            return false;
        }
        const std::string path = std::string(ONDRAVEL_BIN_DIR) + "/upssim";
        // The array points into `path` and `args` without copying, so both must stay unchanged
        // until execv.
        std::vector<char*> argv{const_cast<char*>(path.c_str())};
        for (const std::string& arg : args) {
            argv.push_back(const_cast<char*>(arg.c_str()));
        }
        argv.push_back(nullptr);
        pid = fork();
        if (pid == 0) {
            dup2(fds[1], STDOUT_FILENO);
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, STDERR_FILENO);
            execv(path.c_str(), argv.data());
            // Reached only when execv failed. _exit skips the exit handlers and the flushing of
            // buffers copied from the test process, and Wait then reports 127.
            _exit(127);
        }
        // With the write end still open here, a read would not see the end of the output after the
        // program is gone.
        close(fds[1]);
        output = fds[0];
        return pid > 0;
    }
    // Exit code, or -1 when it did not end within `limitMs`.
    int Wait(int limitMs) {
        // Polls every 10 ms, with WNOHANG keeping waitpid from blocking: a limit of 5000 gives up
        // to 501 tries.
        for (int waited = 0; waited <= limitMs; waited += 10) {
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) == pid) {
                // The process is reaped and its id may be reused, so the destructor must not
                // signal it.
                pid = -1;
                // A death by signal becomes 128 plus its number, so an unhandled SIGTERM (15)
                // gives 143 and cannot pass for exit code 0.
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            usleep(10000);
        }
        return -1;
    }
    // Runs also when an ASSERT leaves the test early, so a program still running is ended and
    // reaped.
    ~Program() {
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        if (output >= 0) {
            close(output);
        }
    }
};

// The program is built with this test (a dependency of its target): missing, the build is broken.
bool ProgramBuilt() {
    return access((std::string(ONDRAVEL_BIN_DIR) + "/upssim").c_str(), X_OK) == 0;
}

// Deadlines for the program's answers and ends: wide, for a loaded machine under the sanitizers; each
// wait ends as soon as what it waits for has come.
constexpr int AnswerWithinMs = 20000;

TEST(SimCommandLineTest, ProgramAnnouncesItsTransportsServesAndEndsOnSigterm) {
    ASSERT_TRUE(ProgramBuilt()) << ONDRAVEL_BIN_DIR "/upssim is missing";
    Program program;
    ASSERT_TRUE(program.Start({"--personality", "vorne", "--ident", "77", "--pty", "--tcp", "--quiet"}));
    // The two ready lines, pty first.
    std::string text;
    while (std::count(text.begin(), text.end(), '\n') < 2) {
        const WireBytes piece = ReadOnce(program.output, AnswerWithinMs);
        ASSERT_FALSE(piece.empty()) << text;
        text.append(piece.begin(), piece.end());
    }
    const std::vector<std::string> words = Words(text);
    ASSERT_EQ(words.size(), 5u) << text;
    EXPECT_EQ(words[0], "PTY");
    EXPECT_EQ(words[2], "TCP");
    EXPECT_EQ(words[3], "127.0.0.1");

    const int pty = OpenPtySlave(words[1]);
    const int tcp = ConnectLoopback(std::stoi(words[4]));
    for (int fd : {pty, tcp}) {
        ASSERT_GE(fd, 0);
        ASSERT_TRUE(WriteBytes(fd, {0xC0}));
        const WireBytes answer = ReadCount(fd, 103, AnswerWithinMs);
        ASSERT_EQ(answer.size(), 103u);
        EXPECT_EQ(answer[2], 77);
        close(fd);
    }
    kill(program.pid, SIGTERM);
    EXPECT_EQ(program.Wait(AnswerWithinMs), 0);
}

TEST(SimCommandLineTest, ProgramEndsWhenIdleAndRefusesBadOptions) {
    ASSERT_TRUE(ProgramBuilt()) << ONDRAVEL_BIN_DIR "/upssim is missing";
    Program idle;
    ASSERT_TRUE(idle.Start({"--tcp", "--exit-after-idle", "1"}));
    EXPECT_EQ(idle.Wait(1000 + AnswerWithinMs), 0);
    Program bad;
    ASSERT_TRUE(bad.Start({"--tcp", "--fault", "1:loud"}));
    EXPECT_EQ(bad.Wait(AnswerWithinMs), 2);
}

}  // namespace

}  // namespace ondravel
