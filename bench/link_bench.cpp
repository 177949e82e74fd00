// What the links cost: one serial exchange (purge, GI request, 68-byte answer) over a pseudo-terminal
// against the simulated UPS, next to a bare write/read loop on the same pseudo-terminal; and the
// processor time a network reception uses while it waits its full limit on a silent connection.
//
// Usage: link_bench [exchanges] [receive-wait-ms]   (defaults 2000 and 40000)

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "link/Frames.h"
#include "link/NetworkPortParameter.h"
#include "link/SerialPortParameter.h"
#include "link/SystemEnvironment.h"
#include "upssim/core/KazurUps.h"
#include "upssim/core/Simulator.h"

using namespace ondravel;

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// User plus system time of the whole process, all threads included, so a caller takes the
// difference of two readings. Example: 1 s 200,000 us of user time and 0 s 300,000 us of system
// time give 1.5.
double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The same request and answer with nothing but write(), poll() and read() on the port.
bool BareExchange(int fd) {
    // A short write counts as a failure: the answer to a truncated request could not be timed.
    if (write(fd, GiRequest, GiRequestLength) != GiRequestLength) {
        return false;
    }
    uint8_t answer[GiAnswerLength];
    int got = 0;
    // The answer may arrive in pieces, so each read appends at `got` and asks for no more than the
    // room left: after 40 of 68 bytes, at most 28. The 3 s limit starts again with each piece.
    while (got < GiAnswerLength) {
        pollfd pfd{fd, POLLIN, 0};
        if (poll(&pfd, 1, 3000) <= 0) {
            return false;
        }
        const ssize_t n = read(fd, answer + got, sizeof(answer) - static_cast<size_t>(got));
        if (n < 0) {
            return false;
        }
        got += static_cast<int>(n);
    }
    return true;
}

// The three steps stop at the first failure. The purge comes first, so that bytes left from an
// earlier exchange are not taken for this answer.
bool LinkExchange(SerialPortParameter& link) {
    uint8_t answer[GiAnswerLength];
    int count = 0;
    return link.FreeBuffer() && link.WriteBuffer(GiRequest, GiRequestLength) &&
           link.ReadBuffer(answer, &count, GiAnswerLength, 12, CheckKind::Kazur);
}

// Times both loops on one open port and one simulator, so that the difference between the two
// figures is the link's own work. Returns 0, or 1 as soon as a step or an exchange fails.
int SerialFigures(int exchanges) {
    KazurUpsConfig config;
    config.listenBauds = {9600};
    Simulator simulator(std::make_unique<KazurUps>(config), {});
    if (!simulator.StartPty()) {
        std::fprintf(stderr, "the simulator's pseudo-terminal did not start\n");
        return 1;
    }
    SystemLinkEnvironment machine;
    SerialPortParameter link{ProcessTrace(), machine};
    link.PortName = simulator.DevicePath();
    if (!link.Open(1)) {
        std::fprintf(stderr, "cannot open %s\n", link.PortName.c_str());
        return 1;
    }
    // Results are ignored here: a link that does not work fails in the timed loop below.
    for (int i = 0; i < 20; ++i) {  // warm-up
        LinkExchange(link);
    }
    auto start = Clock::now();
    for (int i = 0; i < exchanges; ++i) {
        if (!LinkExchange(link)) {
            std::fprintf(stderr, "link exchange %d failed\n", i);
            return 1;
        }
    }
    const double linkSeconds = SecondsSince(start);
    start = Clock::now();
    for (int i = 0; i < exchanges; ++i) {
        // Uses the link's own descriptor, with the settings Open left on it, so this loop must run
        // before link.Close(). Nothing is purged: each exchange has read its whole answer before
        // the next begins.
        if (!BareExchange(link.PortHandle)) {
            std::fprintf(stderr, "bare exchange %d failed\n", i);
            return 1;
        }
    }
    const double bareSeconds = SecondsSince(start);
    link.Close();
    simulator.Stop();
    std::printf("serial GI exchange over a pseudo-terminal, %d exchanges, trace off:\n", exchanges);
    // Seconds for the whole loop to microseconds for one exchange: 0.5 s over 2000 exchanges
    // prints 250.0.
    std::printf("  link (FreeBuffer + WriteBuffer + ReadBuffer): %8.1f us per exchange\n",
                linkSeconds * 1e6 / exchanges);
    std::printf("  bare write + poll/read on the same port:      %8.1f us per exchange\n",
                bareSeconds * 1e6 / exchanges);
    return 0;
}

// Connects the link to a listener in this same thread and lets Receive run into its limit, reading
// wall and processor time around that one call.
int NetworkFigures(int waitMs) {
    const int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The port is left at 0, so the system picks a free one; getsockname writes it back into
    // `address`, where the link's port is taken from.
    socklen_t length = sizeof(address);
    if (listener < 0 || bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        listen(listener, 1) != 0 ||
        getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        std::fprintf(stderr, "no loopback listener\n");
        return 1;
    }
    SystemLinkEnvironment machine;
    NetworkPortParameter link{ProcessTrace(), machine};
    link.Port = ntohs(address.sin_port);
    std::strcpy(link.IpAddress, "127.0.0.1");
    link.ReceiveLimitMs = waitMs;
    if (link.Startup() != 0 || !link.Connect()) {
        std::fprintf(stderr, "cannot connect to the loopback listener\n");
        return 1;
    }
    // Accepting after Connect works in one thread because the system completes the connection from
    // the listen queue. The socket stays open until the measurement is over: closing it earlier
    // would end the connection instead of leaving it silent.
    const int silent = accept(listener, nullptr, nullptr);  // accepted, never written to
    std::vector<uint8_t> buffer(NetworkBufferSize);
    int count = 0;
    const double cpuBefore = CpuSeconds();
    const auto start = Clock::now();
    const int result = link.Receive(buffer.data(), &count);
    const double wall = SecondsSince(start);
    const double cpu = CpuSeconds() - cpuBefore;
    link.Close();
    close(silent);
    close(listener);
    std::printf("network Receive on a silent connection: result %d after %.2f s wall\n", result, wall);
    // Share of one core over the wait: 0.004 s used in 40 s prints 0.0100 %.
    std::printf("  processor time used: %.4f s = %.4f %% of one core\n", cpu, 100.0 * cpu / wall);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const int exchanges = argc > 1 ? std::atoi(argv[1]) : 2000;
    const int waitMs = argc > 2 ? std::atoi(argv[2]) : 40000;
    // atoi gives 0 for text that is not a number, so that is refused here too; a count of 0 would
    // also leave the per-exchange figures dividing by zero.
    if (exchanges <= 0 || waitMs <= 0) {
        std::fprintf(stderr, "usage: link_bench [exchanges] [receive-wait-ms]\n");
        return 2;
    }
    // The network part runs even when the serial part failed; the exit code is then the serial
    // one.
    const int serial = SerialFigures(exchanges);
    const int network = NetworkFigures(waitMs);
    return serial != 0 ? serial : network;
}
