// The fleet run of the real ondravel-cli against many simulated UPSs on loopback TCP, hosted in this
// process (so that their work is not counted against the program), kinds in turn: KAZUR block, KAZUR
// memory, VORNE. Reports:
//  - wall time of the fleet run over the wall time of the slowest single download of the same kinds
//    (one `ondravel-cli --network` run of each kind, alone);
//  - processor time (user + system) of the fleet run, as a share of one core over its wall time;
//  - peak resident memory, and the resident memory sampled at each quarter of the run (flat or not);
//  - the most descriptors the program held open at once;
//  - the report's rows and how many sites succeeded.
// Usage: fleet_bench CLI SITES JOBS [BAUD]   (BAUD: answers paced at that line speed; default unpaced)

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
#include <set>
#include <sstream>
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
    int maxDescriptors = 0;
    std::vector<long> rssSamplesKiB;  // in time order
    std::vector<std::string> descriptorsAtPeak;
};

long StatusField(pid_t pid, const char* field) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field, 0) == 0) {
            return std::atol(line.c_str() + std::string(field).size());
        }
    }
    return 0;
}

std::vector<std::string> DescriptorTargets(const std::string& process) {
    std::vector<std::string> targets;
    std::error_code error;
    for (auto it = std::filesystem::directory_iterator("/proc/" + process + "/fd", error);
         !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
        std::error_code readError;
        targets.push_back(std::filesystem::read_symlink(it->path(), readError).string());
    }
    return targets;
}

// The child's descriptors, without those it still shares with this process: between the exec and the
// closing of the close-on-exec descriptors the child briefly holds every simulator socket of ours (its
// standard input, shared with us, is left out too).
std::vector<std::string> Descriptors(pid_t pid, const std::set<std::string>& ours) {
    std::vector<std::string> own;
    for (const std::string& target : DescriptorTargets(std::to_string(pid))) {
        // An empty target: the descriptor was closed while listed (the close-on-exec ones, just after the
        // exec), so it is not the program's.
        if (!target.empty() && ours.count(target) == 0) {
            own.push_back(target.rfind("socket:", 0) == 0 ? "socket" : target);
        }
    }
    return own;
}

// "N socket, M /etc/hosts, ..." of a list of descriptor targets.
std::string Breakdown(std::vector<std::string> targets) {
    std::sort(targets.begin(), targets.end());
    std::string text;
    for (size_t i = 0; i < targets.size();) {
        size_t j = i;
        while (j < targets.size() && targets[j] == targets[i]) {
            ++j;
        }
        text += (text.empty() ? "" : ", ") + std::to_string(j - i) + " " + targets[i];
        i = j;
    }
    return text;
}

// Runs the program with its output in files, watching its memory and descriptors every 10 ms.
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
    const std::vector<std::string> self = DescriptorTargets("self");
    const std::set<std::string> ours(self.begin(), self.end());
    const Clock::time_point start = Clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
        std::fprintf(stderr, "cannot start %s\n", argv[0]);
        return run;
    }
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    rusage usage{};
    for (;;) {
        const pid_t done = wait4(pid, &status, WNOHANG, &usage);
        if (done == pid) {
            break;
        }
        const std::vector<std::string> own = Descriptors(pid, ours);
        if (static_cast<int>(own.size()) > run.maxDescriptors) {
            run.maxDescriptors = static_cast<int>(own.size());
            run.descriptorsAtPeak = own;
        }
        const long rss = StatusField(pid, "VmRSS:");
        if (rss > 0) {  // 0: the process is ending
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

std::unique_ptr<Simulator> StartUps(int index, int baud) {
    SimOptions options;
    options.personality = Kinds[index % 3];
    options.kazur.memoryProtocol = index % 3 == 1;
    options.kazur.serialNumber = "KZ" + std::to_string(100000 + index);
    options.networkBaud = baud;
    auto simulator = std::make_unique<Simulator>(options);
    if (!simulator->StartTcp()) {
        return nullptr;
    }
    return simulator;
}

void RaiseDescriptorLimit() {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0) {
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: fleet_bench CLI SITES JOBS [BAUD]\n");
        return 2;
    }
    const std::string cli = argv[1];
    const int sites = std::atoi(argv[2]);
    const int jobs = std::atoi(argv[3]);
    const int baud = argc > 4 ? std::atoi(argv[4]) : 0;
    RaiseDescriptorLimit();
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("fleet_bench_" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);

    std::vector<std::unique_ptr<Simulator>> sims;
    std::ostringstream fleet;
    for (int i = 0; i < sites; ++i) {
        sims.push_back(StartUps(i, baud));
        if (!sims.back()) {
            std::fprintf(stderr, "simulator %d did not start\n", i);
            return 1;
        }
        fleet << "site-" << i << " 127.0.0.1:" << sims.back()->TcpPort() << " "
              << (i % 3 == 2 ? "vorne" : "kazur") << "\n";
    }
    std::ofstream((folder / "fleet.txt").string()) << fleet.str();

    double slowestSingle = 0;
    for (int kind = 0; kind < 3 && kind < sites; ++kind) {
        const std::string name = (folder / ("single-" + std::to_string(kind))).string();
        std::filesystem::create_directories(name);
        const ChildRun single =
            RunWatched({cli, "--network", "127.0.0.1:" + std::to_string(sims[kind]->TcpPort()),
                        kind == 2 ? "--vorne" : "--kazur", "--yes", "--name", name + "/(SN)_[date]_[time]"},
                       name + ".out");
        std::printf("single %-13s exit %d  wall %.2f s\n", Kinds[kind], single.exitCode, single.wallSeconds);
        slowestSingle = std::max(slowestSingle, single.wallSeconds);
    }

    const std::string out = (folder / "out").string();
    const ChildRun run = RunWatched({cli, "--fleet", (folder / "fleet.txt").string(), "--jobs",
                                     std::to_string(jobs), "--out", out, "--yes"},
                                    (folder / "fleet.out").string());
    std::ifstream report(out + "/fleet-report.csv");
    std::string line;
    int rows = -1;
    int ok = 0;
    while (std::getline(report, line)) {
        ++rows;
        ok += line.find(",ok,") != std::string::npos ? 1 : 0;
    }
    std::printf("fleet: %d sites, --jobs %d, %s\n", sites, jobs,
                baud > 0 ? ("answers paced at " + std::to_string(baud) + " baud").c_str() : "unpaced");
    std::printf("exit code             %d\n", run.exitCode);
    std::printf("report rows           %d (%d ok)\n", rows, ok);
    std::printf("wall time             %.2f s\n", run.wallSeconds);
    std::printf("slowest single        %.2f s\n", slowestSingle);
    std::printf("wall / slowest single %.3f\n", slowestSingle > 0 ? run.wallSeconds / slowestSingle : 0.0);
    std::printf("processor time        %.2f s (%.1f %% of one core)\n", run.cpuSeconds,
                100.0 * run.cpuSeconds / run.wallSeconds);
    std::printf("peak RSS              %.1f MiB\n", run.peakRssKiB / 1024.0);
    std::printf("open descriptors      at most %d: %s\n", run.maxDescriptors,
                Breakdown(run.descriptorsAtPeak).c_str());
    if (!run.rssSamplesKiB.empty()) {
        std::printf("RSS at each quarter   ");
        for (int q = 1; q <= 4; ++q) {
            const size_t at = std::min(run.rssSamplesKiB.size() - 1, run.rssSamplesKiB.size() * q / 4);
            std::printf("%.1f ", run.rssSamplesKiB[at] / 1024.0);
        }
        std::printf("MiB\n");
    }
    for (auto& sim : sims) {
        sim->Stop();
    }
    std::filesystem::remove_all(folder);
    return run.exitCode == 0 ? 0 : 1;
}
