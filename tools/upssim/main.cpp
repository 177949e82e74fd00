// upssim: the simulated UPS as a program, for scripts, benchmarks and manual runs.

#include <signal.h>
#include <time.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "upssim/core/SimCommandLine.h"
#include "upssim/core/Simulator.h"

using namespace ondravel;

namespace {

// Prints the requests not yet shown. The caller keeps the count in `logged` between calls, so each
// request appears once, numbered from 1: with 3 logged and 5 received, it prints requests 4 and 5.
void LogRequests(const Simulator& sim, size_t* logged) {
    const std::vector<Bytes> requests = sim.Requests();
    for (; *logged < requests.size(); ++*logged) {
        std::fprintf(stderr, "request %zu:", *logged + 1);
        for (uint8_t byte : requests[*logged]) {
            std::fprintf(stderr, " %02X", byte);
        }
        std::fprintf(stderr, "\n");
    }
}

// Waits for SIGINT or SIGTERM (blocked, so taken here), or for the idle limit.
void Serve(const Simulator& sim, const SimCommand& command, const sigset_t& stopSignals) {
    using Clock = std::chrono::steady_clock;
    size_t logged = 0;
    int lastCount = 0;
    auto lastActivity = Clock::now();
    const timespec tick{0, 200 * 1000 * 1000};
    // A signal taken returns its number and ends the loop; a time-out returns -1 and runs one
    // round of the body, about every 200 ms.
    while (sigtimedwait(&stopSignals, nullptr, &tick) < 0) {
        if (!command.quiet) {
            LogRequests(sim, &logged);
        }
        // Idle time runs from the round that noticed a new count, not from the request's arrival,
        // so the exit can come about one tick late.
        const int count = sim.RequestCount();
        if (count != lastCount) {
            lastCount = count;
            lastActivity = Clock::now();
        }
        // An idle limit of 0 or less means serving until a signal comes.
        if (command.exitAfterIdle > 0 &&
            Clock::now() - lastActivity >= std::chrono::seconds(command.exitAfterIdle)) {
            return;
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    SimCommand command;
    std::string error;
    if (!ParseSimCommandLine(std::vector<std::string>(argv + 1, argv + argc), &command, &error)) {
        std::fprintf(stderr, "upssim: %s\n\n%s", error.c_str(), SimUsage().c_str());
        return 2;
    }
    if (command.help) {
        std::printf("%s", SimUsage().c_str());
        return 0;
    }
    if (command.version) {
        std::printf("%s\n", SimVersionText().c_str());
        return 0;
    }
    // Blocked before the simulator's thread starts, so that only sigtimedwait takes them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    signal(SIGPIPE, SIG_IGN);

    Simulator sim(command.options);
    if (command.pty) {
        if (!sim.StartPty()) {
            std::fprintf(stderr, "upssim: cannot open a pseudo-terminal\n");
            return 1;
        }
        std::printf("PTY %s\n", sim.DevicePath().c_str());
    }
    if (command.tcp) {
        if (!sim.StartTcp(command.tcpPort, command.tcpAddress)) {
            std::fprintf(stderr, "upssim: cannot listen on %s port %d\n", command.tcpAddress.c_str(),
                         command.tcpPort);
            return 1;
        }
        std::printf("TCP %s %d\n", command.tcpAddress.c_str(), sim.TcpPort());
    }
    std::fflush(stdout);
    Serve(sim, command, stopSignals);
    sim.Stop();
    if (!command.quiet) {
        std::fprintf(stderr, "upssim: %d requests\n", sim.RequestCount());
    }
    return 0;
}
