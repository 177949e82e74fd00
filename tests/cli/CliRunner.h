#pragma once
// Runs the real ondravel-cli in a child process with its own environment and folder, and collects
// what it printed and how it ended. Standard input is /dev/null or a pseudo-terminal fed with given
// text; standard error is a pipe or a pseudo-terminal.

#include <sys/types.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace ondravel {

struct CliInvocation {
    std::string program;  // the program's path; empty: ondravel-cli (CliPath)
    std::vector<std::string> args;
    std::vector<std::pair<std::string, std::string>> env;  // added to (or replacing) the test's own
    std::string folder;                                    // working folder; empty: the test's own
    bool stdinTerminal = false;
    std::string terminalInput;  // typed on the standard input terminal
    bool stderrTerminal = false;
    int limitSeconds = 120;  // a child still running then is killed and the run fails
    // Signals sent to the child while it runs: (milliseconds after its start, signal number), in order.
    std::vector<std::pair<int, int>> signals;
    // Called on the test's thread about every 20 ms while the child runs, with its process id and what
    // it has written to standard error so far, until it returns true: a test waits there for the state
    // it needs (a download mid-way) and acts on the child or beside it.
    std::function<bool(pid_t child, const std::string& err)> whileRunning;
};

struct CliResult {
    int exitCode = -1;  // -1: killed, or did not end by itself
    std::string out;
    std::string err;
    double seconds = 0;  // from the start to the end of its output
};

std::string CliPath();
std::string UpssimPath();
CliResult RunCli(const CliInvocation& invocation);

// The invocation run where host names are looked up only in /etc/hosts and at a loopback name server
// where nothing answers (a mount namespace of its own with another resolv.conf), so that a name that
// does not resolve fails without a query leaving the machine. Its exit code is 97 when such a
// namespace cannot be made here; CanHideNameServer tells beforehand.
CliInvocation WithoutOutsideNameServer(const CliInvocation& invocation, const std::string& scratchFolder);
bool CanHideNameServer(const std::string& scratchFolder);

// Lines of a text, without their line ends.
std::vector<std::string> Lines(const std::string& text);

}  // namespace ondravel
