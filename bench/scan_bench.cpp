// The scan of the real ondravel-cli, on loopback only, with the simulated UPSs hosted in this process
// (their work is not counted against the program) and the serial side pointed at an empty device
// tree (no port of this machine is touched). Reports:
//  - the wall time of a scan of 254 addresses where nothing listens (127.0.9.0/24);
//  - the wall time of a scan of 16 simulated adapters, each on a loopback address of its own (kinds
//    in turn: KAZUR block, KAZUR memory, VORNE), over the slowest scan of one of them alone;
//  - the peak resident memory of scans of 254, 4,094 and 65,534 silent addresses (memory flat in the
//    number of addresses or not), with the resident memory at each quarter of the largest.
// Usage: scan_bench CLI [BAUD]   (BAUD: the adapters' answers paced at that line speed; default 9600)

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "upssim/core/Simulator.h"

using namespace ondravel;

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

const char* const Kinds[] = {"kazur-block", "kazur-memory", "vorne"};

struct ChildRun {
    int exitCode = -1;
    double wallSeconds = 0;
    double cpuSeconds = 0;
    long peakRssKiB = 0;
    std::vector<long> rssSamplesKiB;
};

long ResidentKiB(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::atol(line.c_str() + 6);
        }
    }
    return 0;
}

// Runs the program with its output in a file, sampling its memory every 10 ms.
ChildRun RunWatched(const std::vector<std::string>& args, const std::string& outPath) {
    std::vector<char*> argv;
    for (const std::string& arg : args) {
        argv.push_back(const_cast<char*>(arg.c_str()));
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, (outPath + ".err").c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    ChildRun run;
    const Clock::time_point start = Clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
        std::fprintf(stderr, "cannot start %s\n", argv[0]);
        return run;
    }
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    rusage usage{};
    while (wait4(pid, &status, WNOHANG, &usage) != pid) {
        const long rss = ResidentKiB(pid);
        if (rss > 0) {
            run.rssSamplesKiB.push_back(rss);
        }
        usleep(10000);
    }
    run.wallSeconds = std::chrono::duration<double>(Clock::now() - start).count();
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.cpuSeconds = usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec +
                     usage.ru_stime.tv_usec / 1e6;
    run.peakRssKiB = usage.ru_maxrss;
    return run;
}

std::string Quarters(const std::vector<long>& samples) {
    std::string text;
    for (int q = 1; q <= 4 && !samples.empty(); ++q) {
        const size_t at = std::min(samples.size() - 1, samples.size() * q / 4);
        text += (text.empty() ? "" : ", ") + std::to_string(samples[at] / 1024.0).substr(0, 4);
    }
    return text + " MiB";
}

std::string LastLine(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    std::string last;
    while (std::getline(in, line)) {
        if (!line.empty()) {
            last = line;
        }
    }
    return last;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: scan_bench CLI [BAUD]\n");
        return 2;
    }
    const std::string cli = argv[1];
    const int baud = argc > 2 ? std::atoi(argv[2]) : 9600;
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("scan_bench_" + std::to_string(getpid()));
    std::filesystem::create_directories(folder / "dev");
    std::filesystem::create_directories(folder / "run");
    // The serial side sees an empty device tree; guards and data stay in the benchmark's folder.
    setenv("ONDRAVEL_DEVICE_ROOT", folder.c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (folder / "run").c_str(), 1);
    setenv("ONDRAVEL_COMMON_DATA", (folder / "run").c_str(), 1);
    const std::string out = (folder / "out.txt").string();

    const ChildRun silent = RunWatched({cli, "--scan", "127.0.9.0/24"}, out);
    std::printf("254 silent addresses: %.2f s wall, %.2f s processor, peak RSS %.1f MiB, exit %d: %s\n",
                silent.wallSeconds, silent.cpuSeconds, silent.peakRssKiB / 1024.0, silent.exitCode,
                LastLine(out).c_str());

    std::vector<std::unique_ptr<Simulator>> sims;
    std::vector<std::string> links;
    for (int i = 0; i < 16; ++i) {
        SimOptions options;
        options.personality = Kinds[i % 3];
        options.kazur.serialNumber = "KZ" + std::to_string(100000 + i);
        options.networkBaud = baud;
        sims.push_back(std::make_unique<Simulator>(options));
        const std::string address = "127.0.1." + std::to_string(10 + i);
        if (!sims.back()->StartTcp(0, address)) {
            std::fprintf(stderr, "simulator %d did not start on %s\n", i, address.c_str());
            return 1;
        }
        links.push_back(address + ":" + std::to_string(sims.back()->TcpPort()));
    }
    double slowest = 0;
    for (int kind = 0; kind < 3; ++kind) {
        const ChildRun alone = RunWatched({cli, "--scan", links[kind]}, out);
        std::printf("one %s adapter alone: %.2f s, exit %d\n", Kinds[kind], alone.wallSeconds,
                    alone.exitCode);
        slowest = std::max(slowest, alone.wallSeconds);
    }
    std::vector<std::string> all = {cli, "--scan"};
    all.insert(all.end(), links.begin(), links.end());
    const ChildRun sixteen = RunWatched(all, out);
    std::printf("16 adapters: %.2f s wall (%.2f x the slowest alone), %.2f s processor, exit %d: %s\n",
                sixteen.wallSeconds, sixteen.wallSeconds / slowest, sixteen.cpuSeconds, sixteen.exitCode,
                LastLine(out).c_str());

    for (const char* range : {"127.0.9.0/24", "127.8.0.0/20", "127.9.0.0/16"}) {
        const ChildRun run = RunWatched({cli, "--scan", range, "--json"}, out);
        std::printf("%s as JSON: %.2f s wall, %.2f s processor, peak RSS %.1f MiB (quarters: %s), exit %d\n",
                    range, run.wallSeconds, run.cpuSeconds, run.peakRssKiB / 1024.0,
                    Quarters(run.rssSamplesKiB).c_str(), run.exitCode);
    }
    std::filesystem::remove_all(folder);
    return 0;
}
