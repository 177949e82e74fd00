// Wall time of a complete memory-protocol KAZUR download (some 2,430 exchanges)
// over a pseudo-terminal against the simulated UPS:
//  - unpaced: answers come at once, so the figure is the download's own cost per exchange;
//  - paced at 115200 baud: answers take their wire time, and the figure of merit is the ratio of the
//    wall time to the wire time of all answers (1.00 would mean the download adds nothing);
//  - the same paced download from a UPS that does not answer the closing speed reset: the download
//    reads nothing after the reset, so it must end as soon as with a UPS that answers it;
//  - the floor: the same requests, paced the same way, sent by a bare write/read loop on the port, so
//    that what the turn-around of the simulator and the machine costs is seen apart from the download.
// Usage: kazur_download_bench [runs]   (default 3; the median run is reported)

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "base/Trace.h"
#include "download/DownloadContext.h"
#include "download/DownloadUi.h"
#include "link/SystemEnvironment.h"
#include "session/DownloadProcedures.h"
#include "upssim/core/KazurUps.h"
#include "upssim/core/Simulator.h"

using namespace ondravel;

namespace {

class QuietUi : public DownloadUi {
  public:
    void ShowMessageBox(const char* text, const char*, MessageIcon) override { lastBox = text; }
    bool AskYesNo(const char*, const char*) override { return false; }
    bool ShowProgress(ProgressChange, const ProgressState&) override { return true; }
    std::string lastBox;
};

struct RunResult {
    bool ok = false;
    double wallSeconds = 0;
    double answerWireSeconds = 0;
    int requests = 0;
    std::vector<Bytes> log;
};

// Wire time of the answers to `requests`: 10 bits a byte, the speed agreement at 1200 baud and every
// later answer at `baud` (every answer, when the speed was agreed before).
double AnswerWireSeconds(const KazurUpsConfig& config, const std::vector<Bytes>& requests, int baud,
                         bool agreedFromStart = false) {
    KazurUps ups(config);
    double seconds = 0;
    bool agreed = agreedFromStart;
    for (const auto& request : requests) {
        const bool speedRequest = request.size() > 4 && request[3] == 'S' && request[4] == 'B';
        if (speedRequest && agreed) {
            continue;  // the closing request back to 1200 baud: its answer is not waited for
        }
        const size_t bytes = ups.Answer(request, 0).size();
        seconds += bytes * 10.0 / (agreed ? baud : 1200);
        agreed = agreed || speedRequest;
    }
    return seconds;
}

RunResult RunOnce(bool paced, bool answersReset) {
    RunResult result;
    SimOptions options;
    options.personality = "kazur-memory";
    options.kazur.memoryProtocol = true;
    options.kazur.answersReset = answersReset;
    options.paced = paced;
    Simulator simulator(options);
    if (!simulator.StartPty()) {
        std::fprintf(stderr, "the simulator did not start\n");
        return result;
    }
    char folder[] = "/tmp/kazur-bench-XXXXXX";
    if (mkdtemp(folder) == nullptr) {
        return result;
    }
    Trace trace(std::string(), false);
    SystemEnvironment machine;
    auto context = std::make_unique<DownloadContext>(trace, machine);
    context->Link = SerialDeviceTarget(simulator.DevicePath());
    context->Link.MaxSpeed = true;
    context->Link.BaudrateIndex = 1;  // 115200 baud
    char baseName[BaseNameSize] = {};
    std::snprintf(baseName, sizeof(baseName), "%s/(SN)_240705_14h03m09", folder);
    QuietUi ui;

    const auto start = std::chrono::steady_clock::now();
    const DownloadOutcome outcome = DownloadKazurSerial(*context, ui, baseName);
    const auto end = std::chrono::steady_clock::now();
    simulator.Stop();

    std::error_code error;
    std::filesystem::remove_all(folder, error);
    result.ok = outcome == DownloadOutcome::Completed;
    if (!result.ok) {
        std::fprintf(stderr, "download failed: %s\n", ui.lastBox.c_str());
    }
    result.wallSeconds = std::chrono::duration<double>(end - start).count();
    result.answerWireSeconds = AnswerWireSeconds(options.kazur, simulator.Requests(), 115200);
    result.requests = simulator.RequestCount();
    result.log = simulator.Requests();
    return result;
}

// Sends `requests` (less the speed requests) one after the other on a paced simulator already at
// 115200 baud, reading each whole answer before the next request.
RunResult BareLoop(const std::vector<Bytes>& requests) {
    RunResult result;
    SimOptions options;
    options.personality = "kazur-memory";
    options.kazur.memoryProtocol = true;
    options.kazur.listenBauds = {115200};
    options.paced = true;
    Simulator simulator(options);
    KazurUps reference(options.kazur);
    if (!simulator.StartPty()) {
        return result;
    }
    const int fd = open(simulator.DevicePath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    termios tio{};
    if (fd < 0 || tcgetattr(fd, &tio) != 0) {
        return result;
    }
    cfmakeraw(&tio);
    cfsetispeed(&tio, B115200);
    cfsetospeed(&tio, B115200);
    tcsetattr(fd, TCSANOW, &tio);
    std::vector<Bytes> sent;
    bool complete = true;
    const auto start = std::chrono::steady_clock::now();
    for (const auto& request : requests) {
        if (request.size() > 4 && request[3] == 'S' && request[4] == 'B') {
            continue;
        }
        const size_t expected = reference.Answer(request, 0).size();
        if (write(fd, request.data(), request.size()) != static_cast<ssize_t>(request.size())) {
            complete = false;
            break;
        }
        uint8_t answer[256];
        size_t got = 0;
        while (got < expected) {
            pollfd pfd{fd, POLLIN, 0};
            if (poll(&pfd, 1, 3000) <= 0) {
                complete = false;
                break;
            }
            const ssize_t n = read(fd, answer, sizeof(answer));
            if (n > 0) {
                got += static_cast<size_t>(n);
            }
        }
        sent.push_back(request);
    }
    const auto end = std::chrono::steady_clock::now();
    close(fd);
    simulator.Stop();
    result.ok = complete && sent.size() + 2 >= requests.size();
    result.wallSeconds = std::chrono::duration<double>(end - start).count();
    result.answerWireSeconds = AnswerWireSeconds(options.kazur, sent, 115200, true);
    result.requests = static_cast<int>(sent.size());
    return result;
}

RunResult Median(bool paced, int runs, bool answersReset = true) {
    std::vector<RunResult> results;
    for (int i = 0; i < runs; ++i) {
        const RunResult r = RunOnce(paced, answersReset);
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
    const RunResult unpaced = Median(false, runs);
    if (!unpaced.ok) {
        return 1;
    }
    std::printf("unpaced:      wall %.3f s (median of %d), %d requests, %.1f us per request\n",
                unpaced.wallSeconds, runs, unpaced.requests, unpaced.wallSeconds / unpaced.requests * 1e6);
    const RunResult paced = Median(true, runs);
    if (!paced.ok) {
        return 1;
    }
    std::printf("paced 115200: wall %.3f s, answer wire time %.3f s, ratio %.3f (median of %d)\n",
                paced.wallSeconds, paced.answerWireSeconds, paced.wallSeconds / paced.answerWireSeconds,
                runs);
    const RunResult silentReset = Median(true, runs, false);
    if (!silentReset.ok) {
        return 1;
    }
    std::printf(
        "paced 115200, reset not answered: wall %.3f s, answer wire time %.3f s, ratio %.3f (median of %d)\n",
        silentReset.wallSeconds, silentReset.answerWireSeconds,
        silentReset.wallSeconds / silentReset.answerWireSeconds, runs);
    const RunResult floor = BareLoop(paced.log);
    if (!floor.ok) {
        std::fprintf(stderr, "the bare loop did not complete\n");
        return 1;
    }
    std::printf(
        "floor 115200: bare loop, same %d requests: wall %.3f s, answer wire time %.3f s, ratio %.3f\n",
        floor.requests, floor.wallSeconds, floor.answerWireSeconds,
        floor.wallSeconds / floor.answerWireSeconds);
    return 0;
}
