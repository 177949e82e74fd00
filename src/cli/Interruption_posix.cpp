// The signals are blocked in every thread and taken by one thread of the watch with sigwait, so that
// the interruption runs as ordinary code (a signal handler could only set a flag), and no download
// thread is ever interrupted in a system call. The thread sleeps in sigwait; the watch's end wakes it
// with one of the signals, sent to that thread alone.

#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <thread>

#include "cli/Interruption.h"

namespace ondravel {

namespace {

int ExitCodeOf(int signal) {
    switch (signal) {
        case SIGHUP:
            return ExitHangUp;
        case SIGTERM:
            return ExitTerminated;
        default:
            return ExitInterrupted;
    }
}

sigset_t WatchedSignals() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGHUP);
    return set;
}

}  // namespace

struct InterruptionWatch::Impl {
    std::function<void()> interrupt;
    std::atomic<int> code{0};
    std::atomic<bool> ending{false};
    std::thread thread;

    void Watch() {
        const sigset_t set = WatchedSignals();
        for (;;) {
            int signal = 0;
            if (sigwait(&set, &signal) != 0) {
                continue;
            }
            if (ending.load()) {
                return;
            }
            int none = 0;
            if (code.compare_exchange_strong(none, ExitCodeOf(signal))) {
                interrupt();
            }
        }
    }
};

InterruptionWatch::InterruptionWatch(std::function<void()> interrupt) : impl_(std::make_unique<Impl>()) {
    impl_->interrupt = std::move(interrupt);
    const sigset_t set = WatchedSignals();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    impl_->thread = std::thread([this] { impl_->Watch(); });
}

// The signals stay blocked until the program ends, right after: one that comes now, with the report
// on disk, changes nothing.
InterruptionWatch::~InterruptionWatch() {
    impl_->ending.store(true);
    pthread_kill(impl_->thread.native_handle(), SIGTERM);
    impl_->thread.join();
}

int InterruptionWatch::ExitCode() const {
    return impl_->code.load();
}

void InterruptionWatch::ReportWritten() {}

}  // namespace ondravel
