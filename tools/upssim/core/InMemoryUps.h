#pragma once
// The simulated UPS in the same process as the download, on a virtual clock: the easy way in for
// tests and fuzz targets. Built from the same SimOptions as Simulator; make a DownloadContext on
// Environment() and run the download as usual, over either kind of link (any port path or adapter
// address reaches this UPS). Single-threaded and deterministic: the same options and download give the
// same requests, answers, files and trace, however loaded the machine.

#include <chrono>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "download/DownloadEnvironment.h"
#include "download/SystemOutputFiles.h"
#include "upssim/core/EnginePeer.h"
#include "upssim/core/InMemoryEnvironment.h"
#include "upssim/core/Simulator.h"

namespace ondravel {

class InMemoryUps {
  public:
    explicit InMemoryUps(const SimOptions& options);
    InMemoryUps(const InMemoryUps&) = delete;
    InMemoryUps& operator=(const InMemoryUps&) = delete;

    // False for an unknown personality name (no download can then reach this UPS).
    bool Valid() const { return personality_ != nullptr; }
    // What a DownloadContext takes to reach this UPS: its links reach it in memory, its files go to the
    // file system.
    DownloadEnvironment& Environment() { return environment_; }
    // What a link made without a download takes to reach this UPS.
    LinkEnvironment& Link() { return link_; }

    // Every complete request received so far, in order.
    std::vector<Bytes> Requests() const { return engine_.Requests(); }
    int RequestCount() const { return engine_.RequestCount(); }
    // Simulated time since the UPS was made.
    std::chrono::nanoseconds Elapsed() const { return clock_.Elapsed(); }
    VirtualClock& Clock() { return clock_; }

    // Called with each request's number once it has arrived (EnginePeer::onRequest).
    void OnRequest(std::function<void(int number)> hook) { peer_.onRequest = std::move(hook); }

    UpsPersonality& Personality() { return *personality_; }

  private:
    std::unique_ptr<UpsPersonality> personality_;
    SimEngine engine_;
    EnginePeer peer_;
    VirtualClock clock_;
    InMemoryEnvironment link_;
    SystemOutputFiles files_;
    EnvironmentOf environment_{link_, files_};
};

}  // namespace ondravel
