/*
 * Runs the probes of a sequence on worker threads and hands their results over in order on the
 * calling thread. Workers take a probe under the shared mutex, identify it without the lock and
 * store the result by index in `done`, from which the caller takes the next index due. One
 * condition variable serves both directions: a stored result wakes the caller, a handed-over one
 * makes room for workers. Neither the sequence nor the counts are reset, so one object serves one
 * Run.
 */
#include "fleet/ScanRun.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "base/Trace.h"
#include "download/DownloadEnvironment.h"

namespace ondravel {

// While workers run, `mutex` guards the other fields and the calls to probes_.Next. `emitted` is
// both a count and the index due next, which works because the sequence numbers its probes from 0
// without gaps.
struct ScanRun::Shared {
    std::mutex mutex;
    std::condition_variable changed;
    std::map<size_t, ScanResult> done;  // finished, not yet handed over
    size_t handedOut = 0;               // probes taken from the sequence
    size_t emitted = 0;                 // results handed over in order
    int workers = 0;                    // threads still taking probes
};

ScanRun::ScanRun(ScanProbeSequence probes, ScanOptions options, DownloadEnvironment& environment,
                 ScanPortClaim claim)
    : probes_(std::move(probes)),
      options_(options),
      environment_(environment),
      claim_(std::move(claim)),
      total_(probes_.Total()),
      shared_(std::make_unique<Shared>()) {}

ScanRun::~ScanRun() = default;

void ScanRun::Interrupt() {
    cancel_.Request();
    // Taking the lock keeps the wakeup from being lost: a worker that saw no request holds the
    // mutex until it sleeps, so the notification comes after that.
    std::lock_guard<std::mutex> lock(shared_->mutex);
    shared_->changed.notify_all();
}

void ScanRun::Run(const std::function<void(const ScanResult&)>& each, const std::function<void()>& tick) {
    DownloadEnvironment& environment = environment_;
    Shared& shared = *shared_;
    const bool oneTrace = options_.SharedTrace != nullptr;
    const uint64_t jobs = oneTrace ? 1 : static_cast<uint64_t>(std::max(1, options_.Jobs));
    // Results finished ahead of the first one still running wait to be handed over in order; a
    // probe starts only while they are few, so memory stays flat in the number of addresses.
    const size_t window = static_cast<size_t>(jobs) * 4;

    const auto probe = [&](const ScanProbe& item) {
        ScanResult result;
        result.Probe = item;
        std::unique_ptr<ScanPortGuard> guard;
        if (claim_) {
            // The guard lives until the lambda returns, so the claim covers the whole
            // identification and Done.
            guard = claim_(item);
            if (!guard) {
                result.InUse = true;
                result.Identity.Tried = item.LinkText;
                result.Identity.Why = "in use by another download";
                return result;
            }
        }
        Trace quiet("", false);
        Trace& trace = oneTrace ? *options_.SharedTrace : quiet;
        IdentifyAsk ask;
        ask.ConnectLimitMs = options_.ConnectLimitMs;
        if (guard) {
            ask.SerialPortQuietUntil = guard->QuietUntil();
        }
        result.Identity = IdentifyUps(item.Link, environment, trace, &cancel_, ask);
        if (guard) {
            guard->Done(result.Identity);
        }
        return result;
    };
    const auto work = [&] {
        std::unique_lock<std::mutex> lock(shared.mutex);
        for (;;) {
            // With 32 jobs, up to 128 probes may be taken and not yet handed over. The oldest of
            // them is running or done, so the window opens again.
            shared.changed.wait(
                lock, [&] { return cancel_.Requested() || shared.handedOut - shared.emitted < window; });
            ScanProbe item;
            if (cancel_.Requested() || !probes_.Next(&item)) {
                break;
            }
            ++shared.handedOut;
            lock.unlock();
            ScanResult result = probe(item);
            lock.lock();
            // A probe that ended because the scan was interrupted found nothing worth telling.
            if (!cancel_.Requested() || result.Identity.Answered) {
                shared.done.emplace(item.Index, std::move(result));
                ++finished_;
            }
            shared.changed.notify_all();
        }
        --shared.workers;
        shared.changed.notify_all();
    };

    std::vector<std::thread> threads;
    {
        std::lock_guard<std::mutex> lock(shared.mutex);
        // Set before the first thread starts, or the loop below could see 0 and end with probes
        // still running. With no probes it is 0 and the loop ends at once.
        shared.workers = static_cast<int>(std::min<uint64_t>(jobs, total_));
    }
    for (uint64_t i = 0; i < std::min<uint64_t>(jobs, total_); ++i) {
        threads.emplace_back(work);
    }
    std::unique_lock<std::mutex> lock(shared.mutex);
    for (;;) {
        auto next = shared.done.find(shared.emitted);
        if (next != shared.done.end()) {
            const ScanResult result = std::move(next->second);
            shared.done.erase(next);
            ++shared.emitted;
            shared.changed.notify_all();
            // `each` runs without the lock, so a slow callback does not keep workers from storing
            // results.
            lock.unlock();
            each(result);
            lock.lock();
            continue;
        }
        // Workers store their results before they leave, under the same mutex, so at 0 no further
        // result can come.
        if (shared.workers == 0) {
            break;
        }
        // A finished probe also ends this wait, so `tick` can come sooner than after 100 ms.
        shared.changed.wait_for(lock, std::chrono::milliseconds(100));
        if (tick) {
            lock.unlock();
            tick();
            lock.lock();
        }
    }
    lock.unlock();
    for (std::thread& thread : threads) {
        thread.join();
    }
    // After an interruption, what was complete beyond the first gap, still in order.
    for (auto& item : shared.done) {
        // If probe 2 was cut short while 3 and 4 finished, the loop above stopped at 2 and those
        // two are handed over here.
        each(item.second);
    }
    shared.done.clear();
}

}  // namespace ondravel
