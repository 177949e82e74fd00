#pragma once
// Wakes the simulator's thread out of any wait: to stop it, or to make it look at a transport that
// was started while it was already running. Every blocking wait of that thread goes through here, so
// Stop never has to wait for a sleep or a poll time-out to run out.

#include <poll.h>

#include <atomic>
#include <chrono>

namespace ondravel {

class Waker {
  public:
    using Clock = std::chrono::steady_clock;

    Waker();
    ~Waker();
    Waker(const Waker&) = delete;
    Waker& operator=(const Waker&) = delete;

    bool Valid() const { return readFd_ >= 0; }
    int Fd() const { return readFd_; }
    void Nudge();        // wake the thread; it goes on
    void RequestStop();  // wake the thread for good
    bool Stopping() const { return stopping_.load(); }
    void Drain();  // empty the pipe after a wake-up

    // Sleeps until `until`; false when a stop came first.
    bool SleepUntil(Clock::time_point until);
    // Waits until `fd` shows one of `events` (POLLIN, POLLOUT), at most until `until`.
    // 1: ready; 0: time is up; -1: stop requested or poll failed.
    int WaitFor(int fd, short events, Clock::time_point until);

  private:
    int readFd_ = -1;
    int writeFd_ = -1;
    std::atomic<bool> stopping_{false};
};

}  // namespace ondravel
