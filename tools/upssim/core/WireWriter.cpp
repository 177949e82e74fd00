#include "upssim/core/WireWriter.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace ondravel {

namespace {

constexpr auto kStuckLimit = std::chrono::seconds(2);
// Paced bytes leave in chunks of about this much wire time: finer gains nothing, coarser adds error.
constexpr long kChunkMicros = 2000;
// A sleep ending later than this is a stall of a busy machine, not the usual lateness to correct.
constexpr auto kLatenessCap = std::chrono::microseconds(500);

ssize_t WriteSome(int fd, const uint8_t* bytes, size_t count) {
    struct stat info {};
    if (fstat(fd, &info) == 0 && S_ISSOCK(info.st_mode)) {
        return send(fd, bytes, count, MSG_NOSIGNAL);  // a closed peer must not raise SIGPIPE
    }
    return write(fd, bytes, count);
}

}  // namespace

bool WriteAll(int fd, const uint8_t* bytes, size_t count, Waker& waker) {
    size_t sent = 0;
    auto stuckSince = Waker::Clock::now();
    while (sent < count) {
        const ssize_t written = WriteSome(fd, bytes + sent, count - sent);
        if (written > 0) {
            sent += static_cast<size_t>(written);
            stuckSince = Waker::Clock::now();
            continue;
        }
        if (written < 0 && errno != EAGAIN && errno != EINTR) {
            return false;
        }
        if (waker.WaitFor(fd, POLLOUT, stuckSince + kStuckLimit) != 1) {
            return false;
        }
    }
    return true;
}

bool PacedWriter::Write(int fd, const uint8_t* bytes, size_t count, int baud, Waker& waker) {
    if (baud <= 0) {
        return WriteAll(fd, bytes, count, waker);
    }
    const auto start = Waker::Clock::now();
    const double nanosPerByte = 10.0e9 / baud;
    const size_t chunk = std::max<size_t>(1, static_cast<size_t>(kChunkMicros * 1000.0 / nanosPerByte));
    size_t sent = 0;
    while (sent < count) {
        const size_t upTo = std::min(count, sent + chunk);
        const auto due = start + std::chrono::nanoseconds(static_cast<long long>(upTo * nanosPerByte));
        if (!SleepUntil(due, waker) || !WriteAll(fd, bytes + sent, upTo - sent, waker)) {
            return false;
        }
        sent = upTo;
    }
    return true;
}

bool PacedWriter::SleepUntil(Waker::Clock::time_point due, Waker& waker) {
    const auto target = due - lateness_;
    if (!waker.SleepUntil(target)) {
        return false;
    }
    const auto late = std::min<std::chrono::nanoseconds>(Waker::Clock::now() - target, kLatenessCap);
    lateness_ = (lateness_ * 7 + late) / 8;
    return true;
}

}  // namespace ondravel
