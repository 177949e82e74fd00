#include "fleet/FleetRun.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <system_error>
#include <thread>
#include <utility>

#include "base/FileSystem.h"
#include "base/Folders.h"
#include "base/PathText.h"
#include "base/Trace.h"
#include "download/FileNaming.h"
#include "fleet/FleetSiteUi.h"
#include "fleet/InterruptedText.h"
#include "fleet/SiteFacts.h"
#include "fleet/WallClock.h"
#include "link/SystemAdapterSockets.h"
#include "session/DownloadSession.h"
#include "session/WhatToCheck.h"

namespace ondravel {

namespace {

using Clock = std::chrono::steady_clock;

// A download stopped by Interrupt: its boxes tell of the stop, not of the UPS, and its files are cut.
void NoteInterruption(FleetSiteResult* result) {
    result->State = FleetSiteState::Interrupted;
    result->Reason = FleetReason::Interrupted;
    result->Message = InterruptedDownloadText(result->Paths);
}

// The words the line of what to check points to in a fleet: the family word of the site's line.
constexpr CheckWords FleetCheckWords{"kazur in its fleet line", "vorne in its fleet line",
                                     "ondravel-cli --identify"};

std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += (text.empty() ? "" : "; ") + line;
    }
    return text;
}

// The existing-file rule's end for a site that is not downloaded: its files of this second were kept
// (no --yes), or one could not be removed. True when the site goes on.
bool NoteExistingFiles(PlanResult planned, const DownloadPlan& plan, const FleetSiteUi& ui,
                       FleetSiteResult* result) {
    switch (planned) {
        case PlanResult::Run:
            return true;
        case PlanResult::NotReplaced:
            result->State = FleetSiteState::NotReplaced;
            result->Reason = FleetReason::NotReplaced;
            result->Message =
                "Existing files not replaced (--yes replaces them): " + FileNames(plan.Existing);
            return false;
        case PlanResult::NotRemoved:
            result->State = FleetSiteState::Failed;
            result->Reason = FleetReason::FileError;
            result->Message = "Cannot replace " + plan.NotRemoved;
            return false;
        case PlanResult::Refused:
            break;  // a site's name is never empty; the box would be the site's message
    }
    result->State = FleetSiteState::Failed;
    result->Reason = FleetReason::BadAddress;
    result->Message = Joined(ui.Messages());
    return false;
}

// The files a failed try left, removed before the next try: it starts afresh and never appends to
// them.
void RemoveFiles(const std::vector<std::string>& paths) {
    for (const std::string& path : paths) {
        std::error_code error;
        std::filesystem::remove(PathFromText(path), error);
    }
}

// A site whose family was to be found, where nothing answered.
void NoteNoIdentity(const UpsIdentity& found, FleetSiteResult* result) {
    result->State = FleetSiteState::Failed;
    result->Message = "Nothing answered on " + found.Tried + " (" + found.Why + ")";
    if (found.Why == "stopped") {
        result->State = FleetSiteState::Interrupted;
        result->Reason = FleetReason::Interrupted;
    } else if (found.Why == "no answer") {
        result->Reason = FleetReason::NoAnswer;
    } else if (found.Why == "no connection to the adapter") {
        result->Reason = FleetReason::Refused;
    } else if (found.Why == "the port could not be opened") {
        result->Reason = FleetReason::PortError;
    } else {
        result->Reason = FleetReason::BadAddress;  // the link's own refusal, before anything was sent
    }
}

int64_t SizeOfFiles(const std::vector<std::string>& paths) {
    int64_t size = 0;
    for (const std::string& path : paths) {
        std::error_code error;
        const auto bytes = std::filesystem::file_size(PathFromText(path), error);
        size += error ? 0 : static_cast<int64_t>(bytes);
    }
    return size;
}

}  // namespace

FleetRun::FleetRun(std::vector<FleetSite> sites, FleetOptions options, DownloadEnvironment& environment)
    : sites_(std::move(sites)),
      options_(std::move(options)),
      environment_(environment),
      slots_(sites_.size()) {
    results_.resize(sites_.size());
    for (size_t i = 0; i < sites_.size(); ++i) {
        results_[i].Site = sites_[i].Name;
        slots_[i].device = SamePortKey(sites_[i].Link);
    }
    pending_ = unfinished_ = sites_.size();
}

FleetRun::~FleetRun() = default;

std::string FleetRun::SiteFolder(const FleetSite& site) const {
    return options_.OutFolder + PathSeparator + site.Name;
}

void FleetRun::Run(const std::function<void()>& tick, int tickMs) {
    started_ = Clock::now();
    runName_ = options_.RunName.empty() ? IsoLocalTimeNowMs() : options_.RunName;
    ResolveHostNames();
    const size_t workers = std::min(sites_.size(), static_cast<size_t>(std::max(1, options_.Jobs)));
    std::vector<std::thread> threads;
    threads.reserve(workers);
    for (size_t i = 0; i < workers; ++i) {
        threads.emplace_back([this] { Work(); });
    }
    {
        // Sites ending wake this thread too; the tick keeps its own pace.
        const auto interval = std::chrono::milliseconds(tickMs);
        Clock::time_point nextTick = Clock::now() + interval;
        std::unique_lock<std::mutex> lock(mutex_);
        while (unfinished_ > 0) {
            changed_.wait_until(lock, nextTick);
            if (unfinished_ == 0 || Clock::now() < nextTick) {
                continue;
            }
            if (tick) {
                lock.unlock();
                tick();
                lock.lock();
            }
            nextTick = Clock::now() + interval;
        }
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
}

void FleetRun::ResolveHostNames() {
    for (size_t i = 0; i < sites_.size() && !cancel_.Requested(); ++i) {
        const LinkTarget& link = sites_[i].Link;
        if (link.Way != LinkWay::Network || !IsHostName(link.Host)) {
            continue;
        }
        std::string address;
        std::string reason;
        const bool resolved = ResolveAdapterHost(link.Host, &address, &reason);
        const std::lock_guard<std::mutex> lock(mutex_);
        if (resolved) {
            slots_[i].address = address;
            LinkTarget numeric = link;
            numeric.Host = address;
            slots_[i].device = SamePortKey(numeric);
        } else {
            slots_[i].unresolved = reason.empty() ? "no address" : reason;
        }
    }
}

void FleetRun::Interrupt() {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        if (cancel_.Requested()) {
            return;
        }
        cancel_.Request();
        // The waiting sites end here; the running ones when their downloads have stopped.
        for (size_t i = 0; i < slots_.size(); ++i) {
            if (slots_[i].state == State::Pending) {
                slots_[i].state = State::Done;
                results_[i].State = FleetSiteState::NotStarted;
                results_[i].Reason = FleetReason::NotStarted;
                results_[i].Link = sites_[i].LinkText;
                endedOrder_.push_back(i);
                --pending_;
                --unfinished_;
            }
        }
    }
    changed_.notify_all();
}

int FleetRun::NextRunnable() const {
    for (size_t i = 0; i < slots_.size(); ++i) {
        if (slots_[i].state == State::Pending && busyDevices_.count(slots_[i].device) == 0) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void FleetRun::Work() {
    for (;;) {
        int index = -1;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            // A site whose device is busy waits for it; others may go first meanwhile.
            changed_.wait(lock, [this, &index] {
                index = NextRunnable();
                return index >= 0 || pending_ == 0;
            });
            if (index < 0) {
                return;
            }
            Slot& slot = slots_[static_cast<size_t>(index)];
            slot.state = State::Running;
            // The trace writes nothing before the download does, so it may name the site's folder
            // before RunSite has made it.
            slot.trace = std::make_unique<Trace>(
                SiteFolder(sites_[static_cast<size_t>(index)]) + PathSeparator + "debugdown.log",
                options_.Debug);
            slot.context = std::make_unique<DownloadContext>(*slot.trace, environment_);
            slot.context->SerialPortQuietUntil = quietUntil_[slot.device];
            slot.ui = std::make_unique<FleetSiteUi>(options_.ReplaceExisting);
            busyDevices_.insert(slot.device);
            --pending_;
        }
        FleetSiteResult result = RunSite(static_cast<size_t>(index));
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            Slot& slot = slots_[static_cast<size_t>(index)];
            slot.state = State::Done;
            quietUntil_[slot.device] = slot.context->SerialPortQuietUntil;
            slot.context.reset();
            slot.trace.reset();
            slot.ui.reset();
            busyDevices_.erase(slot.device);
            results_[static_cast<size_t>(index)] = std::move(result);
            endedOrder_.push_back(static_cast<size_t>(index));
            --unfinished_;
        }
        changed_.notify_all();
    }
}

bool FleetRun::Pause(int ms) {
    std::unique_lock<std::mutex> lock(mutex_);
    return !changed_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return cancel_.Requested(); });
}

// Runs outside the lock: the slot's context and window are this thread's until it marks the site done.
FleetSiteResult FleetRun::RunSite(size_t index) {
    const FleetSite& site = sites_[index];
    FleetSiteResult result;
    result.Site = site.Name;
    result.Link = site.LinkText;
    result.StartTime = IsoLocalTime(std::time(nullptr));
    result.Run = runName_;
    const Clock::time_point started = Clock::now();
    result.StartedAt = std::chrono::duration<double>(started - started_).count();
    const auto ended = [&](FleetSiteResult ending) {
        ending.Site = site.Name;
        ending.StartTime = result.StartTime;
        ending.Run = runName_;
        ending.StartedAt = result.StartedAt;
        ending.Seconds = std::chrono::duration<double>(Clock::now() - started).count();
        return ending;
    };

    const std::string folder = SiteFolder(site);
    std::error_code error;
    std::filesystem::create_directories(PathFromText(folder), error);
    if (error || !IsFolder(folder)) {
        result.State = FleetSiteState::Failed;
        result.Reason = FleetReason::FileError;
        result.Message = "Cannot make folder " + folder;
        return ended(result);
    }
    // The link goes to the address its host name resolved to as the run started.
    LinkTarget link = site.Link;
    std::string address;
    std::string unresolved;
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        address = slots_[index].address;
        unresolved = slots_[index].unresolved;
    }
    if (!unresolved.empty()) {
        result.State = FleetSiteState::Failed;
        result.Reason = FleetReason::Unresolved;
        result.Message = "Cannot resolve " + link.Host + ": " + unresolved;
        return ended(result);
    }
    if (!address.empty()) {
        result.Link = site.LinkText + " (" + address + ")";
        link.Host = address;
    }
    const std::string linkText = result.Link;
    for (int tries = 1;; ++tries) {
        FleetSiteResult tried = TrySite(index, link, tries <= options_.Retries);
        tried.Link = linkText;
        tried.Tries = tries;
        const bool again = tried.State == FleetSiteState::Failed && IsRetryReason(tried.Reason) &&
                           tries <= options_.Retries && !cancel_.Requested();
        if (!again) {
            return ended(tried);
        }
        const std::vector<int>& pauses = options_.RetryPausesMs;
        const int pause =
            pauses.empty() ? 0 : pauses[std::min(static_cast<size_t>(tries - 1), pauses.size() - 1)];
        RemoveFiles(tried.Paths);
        if (!Pause(pause)) {
            tried.State = FleetSiteState::Interrupted;
            tried.Reason = FleetReason::Interrupted;
            tried.Message += "; interrupted before try " + std::to_string(tries + 1);
            tried.Paths.clear();
            tried.Files = 0;
            tried.FileBytes = 0;
            return ended(tried);
        }
        // A fresh start: a new context and window for the next try, on the same trace.
        const std::lock_guard<std::mutex> lock(mutex_);
        Slot& slot = slots_[index];
        const auto quiet = slot.context->SerialPortQuietUntil;
        slot.context = std::make_unique<DownloadContext>(*slot.trace, environment_);
        slot.context->SerialPortQuietUntil = quiet;
        slot.ui = std::make_unique<FleetSiteUi>(options_.ReplaceExisting);
    }
}

FleetSiteResult FleetRun::TrySite(size_t index, const LinkTarget& link, bool mayRetry) {
    const FleetSite& site = sites_[index];
    DownloadContext* context = nullptr;
    FleetSiteUi* ui = nullptr;
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        context = slots_[index].context.get();
        ui = slots_[index].ui.get();
    }
    FleetSiteResult result;
    // The single download's session, whose questions about files already there the run's one answer
    // (--yes or not) decides.
    const std::string folder = SiteFolder(site);
    DownloadRequest request;
    request.Family = site.Family;
    request.FindFamily = site.FindFamily;
    request.Link = link;
    request.Records = site.Records;
    context->Cancel = &cancel_;
    context->ReceiveLimitMs = options_.ReceiveLimitMs;
    context->SerialBlockPauseMs = options_.SerialBlockPauseMs;
    // A line without a family: the UPS is identified first, then downloaded as the family found.
    UpsIdentity found;
    if (!FindRequestFamily(&request, *context, &found)) {
        NoteNoIdentity(found, &result);
        return result;
    }
    request.Name =
        folder + PathSeparator + (request.Family == UpsFamily::Kazur ? KazurTemplate : VorneTemplate);
    DownloadPlan plan;
    if (!NoteExistingFiles(PlanDownload(request, *ui, &plan), plan, *ui, &result)) {
        return result;
    }

    if (cancel_.Requested()) {
        result.State = FleetSiteState::NotStarted;
        result.Reason = FleetReason::NotStarted;
        return result;  // interrupted while it was being prepared: not started
    }
    const DownloadOutcome outcome = RunPlannedDownload(plan, *context, *ui);
    std::vector<std::string> messages = ui->Messages();
    const std::string notConnected = NotConnectedMessage(plan.Link, outcome);
    if (!notConnected.empty()) {
        messages.push_back(notConnected);
    }
    result.State = DownloadSucceeded(outcome, *context) ? FleetSiteState::Ok : FleetSiteState::Failed;
    result.Files = static_cast<int>(context->FilesWritten.size());
    result.Paths = context->FilesWritten;
    result.FileBytes = SizeOfFiles(result.Paths);
    result.Bytes = context->ReceivedBytes.Value();
    result.Message = Joined(messages);
    NoteSiteFacts(plan.Family, *context, &result);
    if (found.Answered) {
        // What the identification learned stands where the download did not get so far.
        const auto keep = [](std::string* field, const std::string& learned) {
            if (field->empty()) {
                *field = learned;
            }
        };
        keep(&result.FamilyFound, found.Family == UpsFamily::Kazur ? "kazur" : "vorne");
        keep(&result.KazurKind, found.Family == UpsFamily::Kazur ? KazurKindWord(found.Kind) : "");
        keep(&result.SerialNumber, found.SerialNumber);
        keep(&result.Model, found.Model);
        keep(&result.Firmware, found.Firmware);
    }
    if (result.State != FleetSiteState::Ok) {
        result.Reason = FailureReason(outcome, plan.Link, *context, messages);
        // Nothing came back: after the system's text, what was tried and what to check, as the single
        // download says it, pointing to the fleet line's own family words. Not before a retry: its
        // quick look for the other family would take the adapter's connection the retry is due.
        const bool retried = mayRetry && IsRetryReason(result.Reason);
        if (!retried && !cancel_.Requested() && EndedBeforeFirstAnswer(outcome, *context)) {
            result.Message = Joined({result.Message, WhatToCheckLine(plan.Link, plan.Family, outcome,
                                                                     *context, FleetCheckWords)});
        }
    }
    if (result.State != FleetSiteState::Ok && cancel_.Requested()) {
        NoteInterruption(&result);
    }
    return result;
}

std::vector<FleetSiteStatus> FleetRun::Running() const {
    std::vector<FleetSiteStatus> running;
    const std::lock_guard<std::mutex> lock(mutex_);
    for (size_t i = 0; i < slots_.size(); ++i) {
        const Slot& slot = slots_[i];
        if (slot.state != State::Running || !slot.ui || !slot.context) {
            continue;
        }
        const FleetSiteProgress progress = slot.ui->Status();
        running.push_back(FleetSiteStatus{sites_[i].Name, progress.Stage, progress.Position, progress.Maximum,
                                          slot.context->ReceivedBytes.Value()});
    }
    return running;
}

size_t FleetRun::Finished() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return sites_.size() - unfinished_;
}

std::vector<FleetSiteResult> FleetRun::EndedSince(size_t first) const {
    std::vector<FleetSiteResult> ended;
    const std::lock_guard<std::mutex> lock(mutex_);
    for (size_t i = first; i < endedOrder_.size(); ++i) {
        ended.push_back(results_[endedOrder_[i]]);
    }
    return ended;
}

}  // namespace ondravel
