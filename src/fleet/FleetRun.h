#pragma once
// A fleet run: the sites' downloads, up to Jobs at once on threads of their own, each into
// <OutFolder>/<site>/ with its own record buffer, trace and byte count. A serial device, and a network
// adapter (one tunnelled serial line), is never used by two sites at once: a site whose device is
// busy waits, and the next site that can run goes first. Host names are resolved once, as the run
// starts and before any link opens, so that an adapter named by its name and by its address is still
// one adapter.
// Error convention of the fleet layer: a site that fails ends with the single download's messages in
// its FleetSiteResult (state Failed) and holds up no other; a bad fleet file is ParseFleetFile's false
// with a reason text; nothing is thrown.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "base/CancelFlag.h"
#include "base/Trace.h"
#include "download/DownloadContext.h"
#include "fleet/FleetFile.h"
#include "fleet/FleetReport.h"

namespace ondravel {

struct FleetOptions {
    int Jobs = 8;
    std::string OutFolder = ".";
    bool ReplaceExisting = false;  // --yes
    bool Debug = false;            // each site's trace into <site>/debugdown.log
    int ReceiveLimitMs = NetworkReceiveLimitMs;
    int SerialBlockPauseMs = SerialBlockPauseDefaultMs;
    // --retry: further tries of a site whose failure a second try can mend (IsRetryReason), each after
    // a pause; the pauses grow (the last one is kept for further tries) and end at once when the run is
    // interrupted.
    int Retries = 0;
    std::vector<int> RetryPausesMs = {5000, 15000, 45000};
    // The run the sites' files come from, in the report (its start time, ISO 8601 with milliseconds); empty:
    // the start of Run.
    std::string RunName;
};

// One running site, for the live table.
struct FleetSiteStatus {
    std::string Site;
    std::string Stage;
    int Position = 0;
    int Maximum = 0;
    int64_t Bytes = 0;
};

class FleetSiteUi;

class FleetRun {
  public:
    // Every site's download runs on `environment`, which outlives the run.
    FleetRun(std::vector<FleetSite> sites, FleetOptions options, DownloadEnvironment& environment);
    ~FleetRun();
    FleetRun(const FleetRun&) = delete;
    FleetRun& operator=(const FleetRun&) = delete;

    // Runs every site and returns when all have ended, or after Interrupt once the running ones have;
    // `tick` (may be empty) is called on the calling thread about every `tickMs` while downloads run.
    void Run(const std::function<void()>& tick = {}, int tickMs = 250);

    // Starts no further site (those waiting end as "not started") and asks the running downloads to
    // stop: their links send no further request and end their waits within LinkSinks::CancelPollMs,
    // then close. A download that still ends well is "ok", any other "interrupted", its files
    // incomplete. Safe from any thread; later calls do nothing more.
    void Interrupt();
    bool Interrupted() const { return cancel_.Requested(); }

    // The sites running now, in the file's order. Safe from any thread.
    std::vector<FleetSiteStatus> Running() const;

    // Sites that have ended so far. Safe from any thread.
    size_t Finished() const;

    // The results of the sites that have ended, in the order they ended, from the `first`-th on. Safe
    // from any thread.
    std::vector<FleetSiteResult> EndedSince(size_t first) const;

    // One result a site, in the file's order; complete once Run has returned.
    const std::vector<FleetSiteResult>& Results() const { return results_; }

    // The folder a site writes into.
    std::string SiteFolder(const FleetSite& site) const;

  private:
    enum class State { Pending, Running, Done };
    struct Slot {
        State state = State::Pending;
        std::string device;      // the serial device (one name for every way of writing it) or the adapter
        std::string address;     // the address the link's host name resolved to
        std::string unresolved;  // why it did not resolve
        std::unique_ptr<Trace> trace;              // while running: the site folder's "debugdown.log"
        std::unique_ptr<DownloadContext> context;  // while running, over `trace`
        std::unique_ptr<FleetSiteUi> ui;           // while running
    };

    void Work();
    void ResolveHostNames();   // each site's host name, once
    int NextRunnable() const;  // index of a site that may start now, or -1
    FleetSiteResult RunSite(size_t index);
    // One try of a site whose folder exists and whose link names a numeric address; `mayRetry` when
    // another try may follow a failure a second try can mend.
    FleetSiteResult TrySite(size_t index, const LinkTarget& link, bool mayRetry);
    // Waits `ms` or until the run is interrupted: true when the whole pause passed.
    bool Pause(int ms);

    const std::vector<FleetSite> sites_;
    const FleetOptions options_;
    DownloadEnvironment& environment_;
    CancelFlag cancel_;  // every download of the run looks at it
    std::vector<FleetSiteResult> results_;

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Slot> slots_;
    std::set<std::string> busyDevices_;
    // Per device, the moment its last download let it be opened again (DownloadContext::
    // SerialPortQuietUntil), handed to the next site on it.
    std::map<std::string, std::chrono::steady_clock::time_point> quietUntil_;
    std::vector<size_t> endedOrder_;  // sites in the order they ended
    std::chrono::steady_clock::time_point started_;
    std::string runName_;
    size_t pending_ = 0;
    size_t unfinished_ = 0;
};

}  // namespace ondravel
