#pragma once
// The simulated UPS in the same process as the download, on a virtual clock: the easy way in for
// tests and fuzz targets. Built from the same SimOptions as Simulator; set Environment() on a
// DownloadContext and run the download as usual, over either kind of link (any port path or adapter
// address reaches this UPS). Single-threaded and deterministic: the same options and download give the
// same requests, answers, files and trace, however loaded the machine.

#include <chrono>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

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
    // What a DownloadContext takes to reach this UPS.
    LinkEnvironment* Environment() { return &environment_; }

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
    InMemoryEnvironment environment_;
};

}  // namespace ondravel
