#pragma once
// A scan: the identification of every probe of a ScanProbeSequence, up to Jobs at once on threads of
// their own, each network probe connecting within a short limit, so that a range where nothing listens
// ends within seconds. Results come back in the sequence's order, on the thread that runs the scan;
// at most a few times Jobs of them are held at any moment, whatever the number of addresses.
// Error convention: as the fleet layer's (FleetRun.h); a probe that finds nothing says why in its
// UpsIdentity.

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>

#include "base/CancelFlag.h"
#include "fleet/ScanTargets.h"
#include "session/IdentifyUps.h"

namespace ondravel {

class DownloadEnvironment;
class Trace;

// How long a scan's network probe waits for its adapter to accept the connection: an adapter on the
// site's network accepts within milliseconds, and a range where nothing listens must end in seconds.
constexpr int ScanConnectLimitMs = 1000;
constexpr int ScanDefaultJobs = 32;

struct ScanOptions {
    int Jobs = ScanDefaultJobs;
    int ConnectLimitMs = ScanConnectLimitMs;
    // Every probe's trace goes here when set; the probes then run one at a time (one trace, read in
    // order). Null: no trace.
    Trace* SharedTrace = nullptr;
};

struct ScanResult {
    ScanProbe Probe;
    UpsIdentity Identity;
    bool InUse = false;  // another download held the port or adapter: nothing was sent
};

// What a probe holds while it runs, so that no download of the machine uses its port or adapter
// meanwhile: when the port may be opened, and what to keep for the next user once it is done.
class ScanPortGuard {
  public:
    virtual ~ScanPortGuard() = default;
    virtual std::chrono::steady_clock::time_point QuietUntil() const { return {}; }
    virtual void Done(const UpsIdentity& identity) { (void)identity; }
};

// The guard of a probe's port or adapter; null when another download uses it. Called from the
// probes' threads.
using ScanPortClaim = std::function<std::unique_ptr<ScanPortGuard>(const ScanProbe& probe)>;

class ScanRun {
  public:
    ScanRun(ScanProbeSequence probes, ScanOptions options, DownloadEnvironment& environment,
            ScanPortClaim claim = nullptr);
    ~ScanRun();
    ScanRun(const ScanRun&) = delete;
    ScanRun& operator=(const ScanRun&) = delete;

    // Runs the scan to its end and calls `each` with every result in the sequence's order, on this
    // thread, as soon as it and those before it are done. After Interrupt, the probes under way end
    // early and no new one starts; the results that were complete are still handed over, in order.
    // `tick`, when given, is called on this thread about every 100 ms while probes run (a progress
    // line).
    void Run(const std::function<void(const ScanResult&)>& each, const std::function<void()>& tick = nullptr);

    // From any thread (the interruption's): ends the scan as soon as possible.
    void Interrupt();
    bool Interrupted() const { return cancel_.Requested(); }

    uint64_t Total() const { return total_; }
    // Probes finished so far, those cut short by an interruption aside (from any thread).
    uint64_t Finished() const { return finished_.load(); }

  private:
    struct Shared;

    ScanProbeSequence probes_;
    ScanOptions options_;
    DownloadEnvironment& environment_;
    ScanPortClaim claim_;
    CancelFlag cancel_;
    uint64_t total_;
    std::atomic<uint64_t> finished_{0};
    std::unique_ptr<Shared> shared_;
};

}  // namespace ondravel
