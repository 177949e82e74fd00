/*
 * Hides from the fixtures whether the UPS is an InMemoryUps or a Simulator on a system link.
 * Attach starts or selects it and points the context at it; Run then times the download and
 * collects requests and link state. Run needs an Attach that succeeded.
 */
#include "SimulatedUps.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace ondravel {

namespace {

// Any path reaches the UPS in memory; this one reads as a device in the trace.
const char* const InMemoryPortPath = "/dev/ttyUPSSIM0";
const char* const InMemoryAdapterPort = "34000";

}  // namespace

// Exactly one of the two pointers is set here, and the other methods tell the kinds apart by
// whether memory_ is null.
SimulatedUps::SimulatedUps(const SimOptions& options, SimLink link) : link_(link) {
    if (link == SimLink::InMemory) {
        memory_ = std::make_unique<InMemoryUps>(options);
    } else {
        simulator_ = std::make_unique<Simulator>(options);
    }
}

bool SimulatedUps::Attach(DownloadContext& context, bool network) {
    LinkTarget& link = context.Link;
    link.Host = "127.0.0.1";
    if (memory_ != nullptr) {
        if (!memory_->Valid()) {
            ADD_FAILURE() << "no such simulated UPS";
            return false;
        }
        // Kept before RunOn replaces it, as Run has to put it back.
        before_ = &context.Environment();
        context.RunOn(memory_->Environment());
        if (network) {
            link.PortText = InMemoryAdapterPort;
        } else {
            link = SerialDeviceTarget(InMemoryPortPath);
        }
        return true;
    }
    if (!(network ? simulator_->StartTcp() : simulator_->StartPty())) {
        ADD_FAILURE() << "the simulator did not start";
        return false;
    }
    if (network) {
        link.PortText = std::to_string(simulator_->TcpPort());
    } else {
        link = SerialDeviceTarget(simulator_->DevicePath());
    }
    return true;
}

DownloadOutcome SimulatedUps::Run(DownloadContext& context, bool network,
                                  const std::function<DownloadOutcome()>& download) {
    using Clock = std::chrono::steady_clock;
    LinkEndWatch watch;
    // The simulator was started in Attach, so descriptors it already holds are in the snapshot and
    // do not count as the download's.
    watch.Begin();
    const auto start = Clock::now();
    const DownloadOutcome outcome = download();
    if (memory_ != nullptr) {
        seconds = std::chrono::duration<double>(memory_->Elapsed()).count();
        linkEnd = watch.End();
        requests = memory_->Requests();
        // The context can outlive this object, and with it the environment owned by memory_.
        context.RunOn(*before_);
        return outcome;
    }
    // Taken before the wait below, so that settling time is not counted as download time.
    seconds = std::chrono::duration<double>(Clock::now() - start).count();
    simulator_->WaitUntilQuiet();
    // The watch polls the simulator for how the client left the link, so it comes before Stop.
    linkEnd = watch.End(*simulator_, network);
    simulator_->Stop();
    requests = simulator_->Requests();
    return outcome;
}

}  // namespace ondravel
