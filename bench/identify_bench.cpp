// Wall time of identifying a UPS, against the wire time of the answers the identification needs, with
// the simulated UPS sending every answer at its line's speed (10 bits a byte) over a pseudo-terminal
// and over loopback TCP (the network adapter tunnelling a line of that speed). Each UPS answers at the
// first speed tried:
//  - VORNE, no family given: asked first, 0xC0 and 0xF0 at 9600 baud;
//  - KAZUR, family given: the speed agreement at 1200 baud (its answer counted at that speed), then GI
//    and GE at 115200 (network: at the adapter's line speed, 9600), and the speed reset, whose answer
//    nobody waits for.
// The figure of merit is wall time / wire time: 1.00 would mean the identification waits for nothing
// but the line; the goal is at most 1.20. For scale, a KAZUR UPS identified with no family given also
// pays VORNE's probe, which it does not answer: the serial read rule's 3 s, or the adapter's limit.
// Usage: identify_bench [runs] [name-filter]   (default 5 runs; the median run is reported)

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "base/Trace.h"
#include "link/SystemEnvironment.h"
#include "session/IdentifyUps.h"
#include "upssim/core/Simulator.h"

using namespace ondravel;

namespace {

struct Scenario {
    const char* name;
    const char* personality;
    bool network;
    bool familyGiven;
    int baud;          // the line's speed once agreed (serial) or behind the adapter (network)
    bool goal = true;  // false: shown for scale, outside the goal
};

struct RunResult {
    bool ok = false;
    double wallSeconds = 0;
    double wireSeconds = 0;
    int requests = 0;
};

bool IsSpeedRequest(const Bytes& request) {
    return request.size() > 4 && request[0] == 0x02 && request[3] == 'S' && request[4] == 'B';
}

// Wire time of the answers to `requests`, replayed on a fresh UPS of the same configuration.
double WireSeconds(const Scenario& s, const SimOptions& options, const std::vector<Bytes>& requests) {
    std::unique_ptr<UpsPersonality> ups = MakePersonality(options);
    double seconds = 0;
    bool agreed = s.network || std::string(s.personality) == "vorne";
    for (const Bytes& request : requests) {
        if (IsSpeedRequest(request) && agreed) {
            continue;  // the closing speed reset: nobody waits for its answer
        }
        const size_t bytes = ups->Answer(request, 0).size();
        seconds += static_cast<double>(bytes) * 10.0 / (agreed ? s.baud : 1200);
        agreed = agreed || IsSpeedRequest(request);
    }
    return seconds;
}

RunResult RunOnce(const Scenario& s) {
    RunResult result;
    SimOptions options;
    options.personality = s.personality;
    options.paced = !s.network;
    options.networkBaud = s.network ? s.baud : 0;
    Simulator simulator(options);
    if (!(s.network ? simulator.StartTcp() : simulator.StartPty())) {
        std::fprintf(stderr, "the simulator did not start\n");
        return result;
    }
    const LinkTarget target = s.network ? AdapterTarget("127.0.0.1", std::to_string(simulator.TcpPort()))
                                        : SerialDeviceTarget(simulator.DevicePath());
    IdentifyAsk ask;
    ask.OnlyFamily = s.familyGiven;
    ask.Family = std::string(s.personality) == "vorne" ? UpsFamily::Vorne : UpsFamily::Kazur;
    Trace trace(std::string(), false);
    SystemEnvironment machine;
    const auto start = std::chrono::steady_clock::now();
    const UpsIdentity identity = IdentifyUps(target, machine, trace, nullptr, ask);
    const auto end = std::chrono::steady_clock::now();
    simulator.WaitUntilQuiet();
    simulator.Stop();
    result.ok = identity.Answered;
    if (!result.ok) {
        std::fprintf(stderr, "%s: nothing answered: %s (%s)\n", s.name, identity.Why.c_str(),
                     identity.Tried.c_str());
    }
    result.wallSeconds = std::chrono::duration<double>(end - start).count();
    result.wireSeconds = WireSeconds(s, options, simulator.Requests());
    result.requests = simulator.RequestCount();
    return result;
}

RunResult Median(const Scenario& s, int runs) {
    std::vector<RunResult> results;
    for (int i = 0; i < runs; ++i) {
        const RunResult r = RunOnce(s);
        if (!r.ok) {
            return r;
        }
        results.push_back(r);
    }
    std::sort(results.begin(), results.end(),
              [](const RunResult& a, const RunResult& b) { return a.wallSeconds < b.wallSeconds; });
    return results[results.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const std::string filter = argc > 2 ? argv[2] : "";
    const std::vector<Scenario> scenarios = {
        {"vorne serial 9600", "vorne", false, false, 9600},
        {"vorne network 9600", "vorne", true, false, 9600},
        {"kazur-block serial 115200", "kazur-block", false, true, 115200},
        {"kazur-memory serial 115200", "kazur-memory", false, true, 115200},
        {"kazur-block network 9600", "kazur-block", true, true, 9600},
        {"kazur-block serial, no family", "kazur-block", false, false, 115200, false},
        {"kazur-block network, no family", "kazur-block", true, false, 9600, false},
    };
    int failures = 0;
    for (const Scenario& s : scenarios) {
        if (std::string(s.name).find(filter) == std::string::npos) {
            continue;
        }
        const RunResult r = Median(s, runs);
        if (!r.ok) {
            ++failures;
            continue;
        }
        const double ratio = r.wallSeconds / r.wireSeconds;
        std::printf("%-32s wall %6.3f s, wire %6.3f s, ratio %5.2f%s (%d requests, median of %d)\n", s.name,
                    r.wallSeconds, r.wireSeconds, ratio,
                    !s.goal        ? " (for scale)"
                    : ratio <= 1.2 ? " ok"
                                   : " OVER 1.20",
                    r.requests, runs);
        std::fflush(stdout);
        failures += s.goal && ratio > 1.2 ? 1 : 0;
    }
    return failures == 0 ? 0 : 1;
}
