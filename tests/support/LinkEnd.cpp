/*
 * Finds out how a download left its link by comparing this process's descriptors before and after
 * it and, over a real link, by polling the simulator's view of the connection. Begin takes the
 * snapshot that both forms of End compare with, so it must run before the download. If a
 * pseudo-terminal stays open, /proc is searched for the processes that hold it.
 */
#include "LinkEnd.h"

#include <dirent.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "upssim/core/Simulator.h"

namespace ondravel {

namespace {

// Arguments in cmdline are separated by zero bytes, which become spaces so the whole command reads
// as one text. It is cut at 255 bytes, and a process that has gone gives "?".
std::string ReadCommand(const std::string& pid) {
    std::FILE* file = std::fopen(("/proc/" + pid + "/cmdline").c_str(), "rb");
    if (file == nullptr) {
        return "?";
    }
    char text[256] = {};
    const size_t length = std::fread(text, 1, sizeof(text) - 1, file);
    std::fclose(file);
    for (size_t i = 0; i < length; ++i) {
        text[i] = text[i] == '\0' ? ' ' : text[i];
    }
    return std::string(text, length);
}

}  // namespace

std::map<int, std::string> OpenDescriptors() {
    std::map<int, std::string> open;
    DIR* folder = opendir("/proc/self/fd");
    if (folder == nullptr) {
        return open;
    }
    // Listing the folder opens a descriptor of its own, which must be left out or it would appear
    // in each snapshot.
    const int own = dirfd(folder);
    while (const dirent* entry = readdir(folder)) {
        char* end = nullptr;
        const long fd = std::strtol(entry->d_name, &end, 10);
        if (end == entry->d_name || *end != '\0' || fd == own) {
            continue;
        }
        char target[512];
        const std::string path = std::string("/proc/self/fd/") + entry->d_name;
        // readlink adds no terminating zero, so the text is built from the returned length.
        const ssize_t length = readlink(path.c_str(), target, sizeof(target) - 1);
        open[static_cast<int>(fd)] = length > 0 ? std::string(target, static_cast<size_t>(length)) : "?";
    }
    closedir(folder);
    return open;
}

namespace {

// Every process with a descriptor on `path`, as "pid command".
std::vector<std::string> Holders(const std::string& path) {
    std::vector<std::string> holders;
    DIR* processes = opendir("/proc");
    if (processes == nullptr || path.empty()) {
        if (processes != nullptr) {
            closedir(processes);
        }
        return holders;
    }
    while (const dirent* process = readdir(processes)) {
        const std::string pid = process->d_name;
        if (pid.find_first_not_of("0123456789") != std::string::npos) {
            continue;
        }
        DIR* fds = opendir(("/proc/" + pid + "/fd").c_str());
        // Processes that have ended or may not be inspected are passed over, so the list can lack
        // a holder.
        if (fds == nullptr) {
            continue;
        }
        bool holds = false;
        while (const dirent* fd = readdir(fds)) {
            char target[512];
            const std::string link = "/proc/" + pid + "/fd/" + fd->d_name;
            const ssize_t length = readlink(link.c_str(), target, sizeof(target) - 1);
            holds = holds || (length > 0 && std::string(target, static_cast<size_t>(length)) == path);
        }
        closedir(fds);
        if (holds) {
            std::string command = ReadCommand(pid);
            holders.push_back(pid + " " + command);
        }
    }
    closedir(processes);
    return holders;
}

}  // namespace

void LinkEndWatch::Begin() {
    before_ = OpenDescriptors();
}

LinkEnd LinkEndWatch::End(const Simulator& simulator, bool network) const {
    using Clock = std::chrono::steady_clock;
    const auto giveUp = Clock::now() + std::chrono::seconds(1);
    LinkEnd end;
    end.overRealLink = true;
    for (;;) {
        // The counts are read before the deadline is tested, so the result holds the latest
        // reading even on giving up. With no TCP connection at all, 0 + 0 >= 0 settles it at once.
        end.tcpConnections = simulator.TcpConnections();
        end.tcpEndedByClient = simulator.TcpEndedByClient();
        end.tcpDroppedBySimulator = simulator.TcpDroppedBySimulator();
        end.ptyHungUp = simulator.PtyHungUp();
        const bool settled =
            network ? end.tcpEndedByClient + end.tcpDroppedBySimulator >= end.tcpConnections : end.ptyHungUp;
        if (settled || Clock::now() >= giveUp) {
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // A slave that hung up has no holders left to look for, which spares the walk through /proc.
    if (!network && !end.ptyHungUp) {
        end.slaveHolders = Holders(simulator.DevicePath());
    }
    const LinkEnd descriptors = End();
    end.descriptorsOpened = descriptors.descriptorsOpened;
    end.descriptorsClosed = descriptors.descriptorsClosed;
    return end;
}

LinkEnd LinkEndWatch::End() const {
    LinkEnd end;
    const std::map<int, std::string> after = OpenDescriptors();
    for (const auto& [fd, what] : after) {
        const auto was = before_.find(fd);
        // A number that now refers to something else lands in both lists: 5 going from a file to a
        // socket is reported as opened and as closed.
        if (was == before_.end() || was->second != what) {
            end.descriptorsOpened.push_back(std::to_string(fd) + " -> " + what);
        }
    }
    for (const auto& [fd, what] : before_) {
        const auto now = after.find(fd);
        if (now == after.end() || now->second != what) {
            end.descriptorsClosed.push_back(std::to_string(fd) + " -> " + what);
        }
    }
    return end;
}

}  // namespace ondravel
