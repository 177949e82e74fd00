// Wall time of downloads whose answers include short ones, against the wire time of all their answers,
// with the simulated UPS sending every answer at its line's speed (10 bits a byte) over a
// pseudo-terminal and over loopback TCP (the network adapter tunnelling a line of that speed):
//  - a block-protocol KAZUR download: 60 event blocks, 130 data blocks and the configuration; its
//    short answers are the two 12-byte closing HR answers. Serial: "Maximum speed" at 115200, or 9600;
//    the speed agreement runs at 1200 baud and is counted at that speed;
//  - a VORNE download at 9600 baud whose UPS refuses the new memory protocol with the single byte 0xB0,
//    so that the memory comes by the old protocol. Serial reads of the old protocol pause 200 ms after
//    each block; those pauses are counted with the wire time.
// The figure of merit is wall time / (wire time + fixed pauses): 1.00 would mean the download waits for
// nothing but the line.
// Usage: short_answer_bench [runs] [name-filter]   (default 3 runs; the median run is reported)

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/Trace.h"
#include "download/DownloadContext.h"
#include "download/DownloadUi.h"
#include "link/SystemEnvironment.h"
#include "session/DownloadProcedures.h"
#include "upssim/core/KazurUps.h"
#include "upssim/core/Simulator.h"
#include "upssim/core/VorneUps.h"

using namespace ondravel;

namespace {

constexpr double VorneSerialPauseSeconds = 0.2;  // after each old-protocol block over the serial link
constexpr int VorneMemoryBlocks = 34;

class QuietUi : public DownloadUi {
  public:
    void ShowMessageBox(const char* text, const char*, MessageIcon) override { boxes.push_back(text); }
    bool AskYesNo(const char*, const char*) override { return false; }
    bool ShowProgress(ProgressChange, const ProgressState&) override { return true; }
    std::vector<std::string> boxes;
};

enum class Family { KazurBlock, Vorne };

struct Scenario {
    const char* name;
    Family family;
    bool network;
    int baud;
    bool paced = true;  // false: the simulator answers at once, so the wall time is the cost of the
                        // download and the simulator's turn-around alone
};

struct RunResult {
    bool ok = false;
    double wallSeconds = 0;
    double wireSeconds = 0;  // answers' wire time, plus the fixed pauses of the procedure
    int requests = 0;
};

bool IsSpeedRequest(const Bytes& request) {
    return request.size() > 4 && request[3] == 'S' && request[4] == 'B';
}

SimOptions OptionsOf(const Scenario& s) {
    SimOptions options;
    if (s.family == Family::KazurBlock) {
        options.personality = "kazur-block";
        options.kazur.eventBlocks = 60;
        options.kazur.dataBlocks = 130;
    } else {
        options.personality = "vorne";
        options.vorne.newProtocol = false;
    }
    options.paced = !s.network && s.paced;
    options.networkBaud = s.network && s.paced ? s.baud : 0;
    return options;
}

// Wire time of the answers to `requests`, replayed on a fresh UPS of the same configuration. Over the
// serial link a KAZUR UPS answers the speed agreement at 1200 baud, and the closing speed request gets
// no answer that is waited for.
double WireSeconds(const Scenario& s, const SimOptions& options, const std::vector<Bytes>& requests) {
    std::unique_ptr<UpsPersonality> ups = MakePersonality(options);
    double seconds = 0;
    bool agreed = s.network || s.family != Family::KazurBlock;
    for (const Bytes& request : requests) {
        if (IsSpeedRequest(request) && agreed) {
            continue;
        }
        const size_t bytes = ups->Answer(request, 0).size();
        seconds += static_cast<double>(bytes) * 10.0 / (agreed ? s.baud : 1200);
        agreed = agreed || IsSpeedRequest(request);
    }
    if (s.family == Family::Vorne && !s.network) {
        seconds += VorneMemoryBlocks * VorneSerialPauseSeconds;
    }
    return s.paced ? seconds : 0;
}

DownloadOutcome Download(const Scenario& s, const Simulator& simulator, DownloadContext& context, QuietUi& ui,
                         const char* folder) {
    if (s.network) {
        context.Link = AdapterTarget("127.0.0.1", std::to_string(simulator.TcpPort()));
    } else {
        context.Link = SerialDeviceTarget(simulator.DevicePath());
        context.Link.MaxSpeed = s.baud != 9600;
        context.Link.BaudrateIndex = s.baud == 115200 ? 1 : 0;
    }
    char baseName[BaseNameSize] = {};
    if (s.family == Family::KazurBlock) {
        std::snprintf(baseName, sizeof(baseName), "%s/(SN)_240705_14h03m09", folder);
        return s.network ? DownloadKazurNetwork(context, ui, baseName)
                         : DownloadKazurSerial(context, ui, baseName);
    }
    std::snprintf(baseName, sizeof(baseName), "%s/(QTV)_240705_14h03m09", folder);
    return s.network ? DownloadVorneNetwork(context, ui, baseName)
                     : DownloadVorneSerial(context, ui, baseName);
}

// A VORNE download that falls back ends with the summary of a complete dump after the refusal's box.
bool Succeeded(const Scenario& s, DownloadOutcome outcome, const QuietUi& ui) {
    if (s.family == Family::KazurBlock) {
        return outcome == DownloadOutcome::Completed;
    }
    return !ui.boxes.empty() && ui.boxes.back() == "All records donwloaded!";
}

RunResult RunOnce(const Scenario& s) {
    RunResult result;
    const SimOptions options = OptionsOf(s);
    Simulator simulator(options);
    if (!(s.network ? simulator.StartTcp() : simulator.StartPty())) {
        std::fprintf(stderr, "the simulator did not start\n");
        return result;
    }
    char folder[] = "/tmp/short-answer-bench-XXXXXX";
    if (mkdtemp(folder) == nullptr) {
        return result;
    }
    Trace trace(std::string(), false);
    SystemEnvironment machine;
    auto context = std::make_unique<DownloadContext>(trace, machine);
    QuietUi ui;
    const auto start = std::chrono::steady_clock::now();
    const DownloadOutcome outcome = Download(s, simulator, *context, ui, folder);
    const auto end = std::chrono::steady_clock::now();
    simulator.WaitUntilQuiet();
    simulator.Stop();
    std::error_code error;
    std::filesystem::remove_all(folder, error);

    result.ok = Succeeded(s, outcome, ui);
    if (!result.ok) {
        std::fprintf(stderr, "%s: download failed: %s\n", s.name,
                     ui.boxes.empty() ? "" : ui.boxes.back().c_str());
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
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    const std::string filter = argc > 2 ? argv[2] : "";
    const std::vector<Scenario> scenarios = {
        {"kazur-block serial unpaced", Family::KazurBlock, false, 115200, false},
        {"kazur-block network unpaced", Family::KazurBlock, true, 115200, false},
        {"kazur-block serial 115200", Family::KazurBlock, false, 115200},
        {"kazur-block network 115200", Family::KazurBlock, true, 115200},
        {"kazur-block serial 9600", Family::KazurBlock, false, 9600},
        {"kazur-block network 9600", Family::KazurBlock, true, 9600},
        {"vorne old-memory serial 9600", Family::Vorne, false, 9600},
        {"vorne old-memory network 9600", Family::Vorne, true, 9600},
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
        if (!s.paced) {
            std::printf("%-30s wall %7.3f s, %.3f ms per request (%d requests, median of %d)\n", s.name,
                        r.wallSeconds, r.wallSeconds / r.requests * 1e3, r.requests, runs);
        } else {
            std::printf(
                "%-30s wall %7.3f s, wire%s %7.3f s, ratio %.3f, %.3f ms over per request (%d requests, "
                "median of %d)\n",
                s.name, r.wallSeconds, s.family == Family::Vorne && !s.network ? "+pauses" : "",
                r.wireSeconds, r.wallSeconds / r.wireSeconds,
                (r.wallSeconds - r.wireSeconds) / r.requests * 1e3, r.requests, runs);
        }
        std::fflush(stdout);
    }
    return failures == 0 ? 0 : 1;
}
