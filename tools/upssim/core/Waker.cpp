/*
 * Lets a thread block in ppoll while other threads interrupt it through a non-blocking pipe. Nudge
 * writes a byte that ends the poll; WaitFor then drains the pipe and resumes the same wait, unless
 * the stop flag is set. Deadlines are absolute times, so interruptions do not lengthen a wait.
 */
#include "upssim/core/Waker.h"

#include <fcntl.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

namespace ondravel {

namespace {

timespec TimeLeft(Waker::Clock::time_point until) {
    const auto left =
        std::chrono::duration_cast<std::chrono::nanoseconds>(until - Waker::Clock::now()).count();
    timespec span{};
    // A deadline already past leaves the span at zero, so ppoll looks once without blocking; 1.5 s
    // left gives 1 s and 500000000 ns.
    if (left > 0) {
        span.tv_sec = static_cast<time_t>(left / 1000000000);
        span.tv_nsec = static_cast<long>(left % 1000000000);
    }
    return span;
}

}  // namespace

Waker::Waker() {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) == 0) {
        readFd_ = fds[0];
        writeFd_ = fds[1];
    }
}

Waker::~Waker() {
    if (readFd_ >= 0) {
        close(readFd_);
        close(writeFd_);
    }
}

void Waker::Nudge() {
    const char byte = 1;
    // A full pipe already wakes the thread, so a failed write loses nothing.
    [[maybe_unused]] ssize_t written = write(writeFd_, &byte, 1);
}

void Waker::RequestStop() {
    // The flag is set before the byte is written, so a thread woken by it finds the stop.
    stopping_.store(true);
    Nudge();
}

void Waker::Drain() {
    char buffer[64];
    while (read(readFd_, buffer, sizeof buffer) > 0) {
    }
}

bool Waker::SleepUntil(Clock::time_point until) {
    // With no descriptor only the pipe is polled, so the result is 0 or -1.
    return WaitFor(-1, 0, until) != -1;
}

int Waker::WaitFor(int fd, short events, Clock::time_point until) {
    for (;;) {
        if (Stopping()) {
            return -1;
        }
        pollfd fds[2] = {{readFd_, POLLIN, 0}, {fd, events, 0}};
        const timespec span = TimeLeft(until);
        const int ready = ppoll(fds, fd >= 0 ? 2 : 1, &span, nullptr);
        if (ready < 0 && errno != EINTR) {
            return -1;
        }
        if (ready > 0 && fds[0].revents != 0) {
            Drain();  // a nudge: the caller's own wait goes on
            continue;
        }
        if (ready > 0 && fds[1].revents != 0) {
            return 1;
        }
        if (ready == 0 && Clock::now() >= until) {
            return 0;
        }
    }
}

}  // namespace ondravel
