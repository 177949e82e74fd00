/*
 * Runs a child program to its end under a time limit and collects its stdout, stderr, exit code
 * and running time. RunCli prepares arguments, environment and descriptors, forks, and lets
 * ExecChild turn the copy into the program. The parent then polls until both outputs have ended,
 * and reaps the child after that. Timed signals and the whileRunning callback are served from the
 * same loop, so the callback runs on the caller's thread. WithoutOutsideNameServer only rewrites
 * an invocation, which then goes through RunCli like any other.
 */
#include "CliRunner.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>

extern char** environ;

namespace ondravel {

namespace {

// A pseudo-terminal's two ends, -1 while not open: the child uses the slave as its stdin or
// stderr, the parent keeps the master.
struct Terminal {
    int master = -1;
    int slave = -1;
};

bool OpenTerminal(Terminal* terminal) {
    terminal->master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (terminal->master < 0 || grantpt(terminal->master) != 0 || unlockpt(terminal->master) != 0) {
        return false;
    }
    const char* name = ptsname(terminal->master);
    terminal->slave = name == nullptr ? -1 : open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    return terminal->slave >= 0;
}

// Setting -1 makes a second call harmless: RunCli closes again after its loop what the loop may
// have closed already.
void CloseFd(int* fd) {
    if (*fd >= 0) {
        close(*fd);
        *fd = -1;
    }
}

// The test process's own environment with invocation.env laid over it; for a name given twice the
// last value wins. Entries split at the first '=', so "A=b=c" is the name A with the value "b=c".
std::vector<std::string> Environment(const CliInvocation& invocation) {
    std::map<std::string, std::string> values;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text = *entry;
        const size_t equals = text.find('=');
        if (equals != std::string::npos) {
            values[text.substr(0, equals)] = text.substr(equals + 1);
        }
    }
    for (const auto& [name, value] : invocation.env) {
        values[name] = value;
    }
    std::vector<std::string> entries;
    for (const auto& [name, value] : values) {
        entries.push_back(name + "=" + value);
    }
    return entries;
}

// The pointers lead into `texts`, which must stay alive and unchanged until the exec. The closing
// null is what execve takes as the end of the list.
std::vector<char*> Pointers(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (std::string& text : texts) {
        pointers.push_back(text.data());
    }
    pointers.push_back(nullptr);
    return pointers;
}

// Reads what is there; false at the end (a pipe's end, or EIO once a terminal's last user closed it).
bool Drain(int fd, std::string* into) {
    char buffer[4096];
    const ssize_t got = read(fd, buffer, sizeof(buffer));
    if (got > 0) {
        into->append(buffer, static_cast<size_t>(got));
        return true;
    }
    return got < 0 && errno == EINTR;
}

// Only async-signal-safe calls between fork and exec: the test process runs simulator threads.
[[noreturn]] void ExecChild(const std::string& folder, int in, int out, int err, char** argv, char** envp) {
    // Copies made by dup2 lose the close-on-exec flag, so only descriptors 0, 1 and 2 of those
    // opened here reach the program. Exit code 126 means the preparation failed, 127 that the
    // program could not be started.
    if (dup2(in, STDIN_FILENO) < 0 || dup2(out, STDOUT_FILENO) < 0 || dup2(err, STDERR_FILENO) < 0) {
        _exit(126);
    }
    if (!folder.empty() && chdir(folder.c_str()) != 0) {
        _exit(126);
    }
    execve(argv[0], argv, envp);
    _exit(127);
}

}  // namespace

std::string CliPath() {
    return ONDRAVEL_BIN_DIR "/ondravel-cli";
}

std::string UpssimPath() {
    return ONDRAVEL_BIN_DIR "/upssim";
}

CliInvocation WithoutOutsideNameServer(const CliInvocation& invocation, const std::string& scratchFolder) {
    const std::string resolv = scratchFolder + "/resolv.conf";
    if (FILE* file = fopen(resolv.c_str(), "w")) {
        fputs("nameserver 127.0.0.254\noptions attempts:1 timeout:1\n", file);
        fclose(file);
    }
    CliInvocation wrapped = invocation;
    wrapped.program = "/usr/bin/unshare";
    // Without root, -r maps the user to root in a new user namespace, which the mount needs. In
    // the shell, `resolv` is $1 and is shifted away, leaving the program and its arguments in
    // "$@"; exec keeps the process id, so signals reach the program itself. A failed mount ends
    // with 97.
    wrapped.args = {geteuid() == 0 ? "-m" : "-rm",
                    "/bin/sh",
                    "-c",
                    "mount --bind \"$1\" /etc/resolv.conf 2>/dev/null || exit 97; shift; exec \"$@\"",
                    "sh",
                    resolv,
                    invocation.program.empty() ? CliPath() : invocation.program};
    wrapped.args.insert(wrapped.args.end(), invocation.args.begin(), invocation.args.end());
    return wrapped;
}

// Tries the wrapping on a program that does nothing, since a system may have unshare and still
// refuse the namespace or the mount.
bool CanHideNameServer(const std::string& scratchFolder) {
    CliInvocation probe;
    probe.program = "/bin/true";
    return access("/usr/bin/unshare", X_OK) == 0 &&
           RunCli(WithoutOutsideNameServer(probe, scratchFolder)).exitCode == 0;
}

// The exit code is set only if the child exited by itself within the limit; after a failed setup,
// a deadly signal or a timeout it keeps its initial value.
CliResult RunCli(const CliInvocation& invocation) {
    CliResult result;
    std::vector<std::string> argTexts{invocation.program.empty() ? CliPath() : invocation.program};
    argTexts.insert(argTexts.end(), invocation.args.begin(), invocation.args.end());
    std::vector<std::string> envTexts = Environment(invocation);
    std::vector<char*> argv = Pointers(argTexts);
    std::vector<char*> envp = Pointers(envTexts);

    int outPipe[2] = {-1, -1};
    int errPipe[2] = {-1, -1};
    Terminal inTerminal;
    Terminal errTerminal;
    int nullInput = open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (pipe2(outPipe, O_CLOEXEC) != 0) {
        return result;
    }
    if (invocation.stderrTerminal) {
        if (!OpenTerminal(&errTerminal)) {
            return result;
        }
        termios raw{};
        tcgetattr(errTerminal.slave, &raw);
        cfmakeraw(&raw);  // bytes as written, no "\n" to "\r\n"
        tcsetattr(errTerminal.slave, TCSANOW, &raw);
    } else if (pipe2(errPipe, O_CLOEXEC) != 0) {
        return result;
    }
    if (invocation.stdinTerminal && !OpenTerminal(&inTerminal)) {
        return result;
    }
    const int childIn = invocation.stdinTerminal ? inTerminal.slave : nullInput;
    const int childErr = invocation.stderrTerminal ? errTerminal.slave : errPipe[1];

    const pid_t pid = fork();
    if (pid == 0) {
        ExecChild(invocation.folder, childIn, outPipe[1], childErr, argv.data(), envp.data());
    }
    // The parent must drop its copies of the child's ends: with a write end still open here, the
    // outputs would never report their end and the loop would run into the limit.
    CloseFd(&nullInput);
    CloseFd(&outPipe[1]);
    CloseFd(&errPipe[1]);
    CloseFd(&errTerminal.slave);
    CloseFd(&inTerminal.slave);
    if (invocation.stdinTerminal && !invocation.terminalInput.empty()) {
        (void)!write(inTerminal.master, invocation.terminalInput.data(), invocation.terminalInput.size());
    }

    int errRead = invocation.stderrTerminal ? errTerminal.master : errPipe[0];
    const auto started = std::chrono::steady_clock::now();
    const auto deadline = started + std::chrono::seconds(invocation.limitSeconds);
    bool killed = false;
    size_t signalsSent = 0;
    bool watching = static_cast<bool>(invocation.whileRunning);
    constexpr long long WatchEveryMs = 20;
    while (outPipe[0] >= 0 || errRead >= 0) {
        const auto now = std::chrono::steady_clock::now();
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now);
        if (left.count() <= 0) {
            kill(pid, SIGKILL);
            killed = true;
            break;
        }
        long long wait = left.count();
        // Times count in milliseconds from the start, and an entry is looked at only once the one
        // before it was sent, so the list has to be in ascending order. The added 1 makes up for
        // truncation: 19.6 ms left becomes 20, not 19, and poll does not wake too early.
        if (signalsSent < invocation.signals.size()) {
            const auto at = started + std::chrono::milliseconds(invocation.signals[signalsSent].first);
            if (now >= at) {
                kill(pid, invocation.signals[signalsSent++].second);
                continue;
            }
            wait = std::min<long long>(
                wait, std::chrono::duration_cast<std::chrono::milliseconds>(at - now).count() + 1);
        }
        // Asked again at least about every 20 ms until it returns true, then never more. Output is
        // not read while the callback runs.
        if (watching) {
            watching = !invocation.whileRunning(pid, result.err);
            wait = std::min(wait, WatchEveryMs);
        }
        // poll skips a descriptor of -1, so an output that has ended needs no special case. A
        // hang-up may come without POLLIN, hence the test for any event below.
        pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errRead, POLLIN, 0}};
        if (poll(fds, 2, static_cast<int>(wait)) < 0 && errno != EINTR) {
            break;
        }
        if (fds[0].revents != 0 && !Drain(outPipe[0], &result.out)) {
            CloseFd(&outPipe[0]);
        }
        if (fds[1].revents != 0 && !Drain(errRead, &result.err)) {
            CloseFd(&errRead);
        }
    }
    CloseFd(&outPipe[0]);
    CloseFd(&errRead);
    CloseFd(&inTerminal.master);
    int status = 0;
    waitpid(pid, &status, 0);
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    // `killed` also covers a child that exited just as its time ran out.
    if (!killed && WIFEXITED(status)) {
        result.exitCode = WEXITSTATUS(status);
    }
    return result;
}

// A final newline adds no empty line: "a\nb\n" and "a\nb" both give two lines, "a\n\nb" gives
// three, and empty text gives none.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

}  // namespace ondravel
