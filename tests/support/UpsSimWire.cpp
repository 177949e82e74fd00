/*
 * Opens client ends of a pseudo-terminal or TCP link and moves bytes over them with time limits.
 * The open and connect functions return a descriptor that the caller owns and must close, or -1
 * after closing what they had opened. ReadCount and ReadUntilQuiet both build on ReadOnce, which
 * waits with poll before a single read, and MsLeft turns their fixed end time into the wait still
 * allowed.
 */
#include "UpsSimWire.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

namespace ondravel {

namespace {

using Clock = std::chrono::steady_clock;

// Never negative, because poll takes a negative timeout as "wait for ever". Fractions are cut off:
// 0.9 ms left gives 0.
int MsLeft(Clock::time_point end) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

}  // namespace

int OpenPtySlave(const std::string& path, speed_t speed) {
    const int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        return -1;
    }
    termios settings{};
    if (tcgetattr(fd, &settings) != 0) {
        close(fd);
        return -1;
    }
    // Raw mode keeps the terminal layer from echoing, translating line ends or acting on control
    // characters, which would alter binary frames.
    cfmakeraw(&settings);
    cfsetispeed(&settings, speed);
    cfsetospeed(&settings, speed);
    if (tcsetattr(fd, TCSANOW, &settings) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

int ConnectLoopback(int port) {
    return ConnectLoopbackAt("127.0.0.1", port);
}

int ConnectLoopbackAt(const std::string& address, int port) {
    sockaddr_storage storage{};
    socklen_t length = 0;
    auto* v4 = reinterpret_cast<sockaddr_in*>(&storage);
    auto* v6 = reinterpret_cast<sockaddr_in6*>(&storage);
    // inet_pton returns 1 only for a valid numeric address of the given family, so the text itself
    // selects IPv4 or IPv6; host names match neither and end in -1.
    if (inet_pton(AF_INET, address.c_str(), &v4->sin_addr) == 1) {
        v4->sin_family = AF_INET;
        v4->sin_port = htons(static_cast<uint16_t>(port));
        length = sizeof *v4;
    } else if (inet_pton(AF_INET6, address.c_str(), &v6->sin6_addr) == 1) {
        v6->sin6_family = AF_INET6;
        v6->sin6_port = htons(static_cast<uint16_t>(port));
        length = sizeof *v6;
    } else {
        return -1;
    }
    const int fd = socket(storage.ss_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return -1;
    }
    if (connect(fd, reinterpret_cast<sockaddr*>(&storage), length) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

bool WriteBytes(int fd, const WireBytes& bytes) {
    size_t sent = 0;
    // write may take only part of the data, so the loop resumes at `sent`; an interrupted call is
    // repeated. Empty input returns true without a write.
    while (sent < bytes.size()) {
        const ssize_t written = write(fd, bytes.data() + sent, bytes.size() - sent);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return false;
        }
        sent += static_cast<size_t>(written);
    }
    return true;
}

WireBytes ReadOnce(int fd, int limitMs, bool* closed) {
    if (closed != nullptr) {
        *closed = false;
    }
    pollfd ready{fd, POLLIN, 0};
    if (poll(&ready, 1, limitMs) <= 0) {
        return {};
    }
    uint8_t buffer[4096];
    const ssize_t got = read(fd, buffer, sizeof buffer);
    // End of stream and a read error both set `closed`; a timeout above leaves it false, so the
    // caller can tell the two empty results apart.
    if (got <= 0) {
        if (closed != nullptr) {
            *closed = true;
        }
        return {};
    }
    return WireBytes(buffer, buffer + got);
}

WireBytes ReadCount(int fd, size_t count, int limitMs) {
    const auto end = Clock::now() + std::chrono::milliseconds(limitMs);
    WireBytes bytes;
    while (bytes.size() < count) {
        bool closed = false;
        // Each pass waits only for the time left, so many small arrivals cannot stretch the limit.
        // A piece is added whole: with `count` 5 and 8 bytes ready, 8 are returned.
        const WireBytes piece = ReadOnce(fd, MsLeft(end), &closed);
        if (piece.empty()) {
            break;
        }
        bytes.insert(bytes.end(), piece.begin(), piece.end());
    }
    return bytes;
}

WireBytes ReadUntilQuiet(int fd, int quietMs, int limitMs) {
    const auto end = Clock::now() + std::chrono::milliseconds(limitMs);
    WireBytes bytes;
    for (;;) {
        // The quiet time starts anew after each piece but is cut to the time left: with 50 ms
        // quiet and 20 ms left, it waits 20 ms.
        const int wait = std::min(quietMs, MsLeft(end));
        const WireBytes piece = ReadOnce(fd, wait);
        if (piece.empty()) {
            return bytes;
        }
        bytes.insert(bytes.end(), piece.begin(), piece.end());
    }
}

}  // namespace ondravel
