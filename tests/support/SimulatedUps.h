#pragma once
// The simulated UPS behind one download of a test fixture (KazurFixture, VorneFixture), on either kind
// of link: in this process behind the download's LinkEnvironment on a virtual clock (InMemoryUps), the
// default for the tests of the download's logic; or the Simulator on a real pseudo-terminal or loopback
// TCP port, for the tests of the platform files and of how the system's link ends.

#include <functional>
#include <memory>
#include <vector>

#include "LinkEnd.h"
#include "download/DownloadContext.h"
#include "upssim/core/InMemoryUps.h"
#include "upssim/core/Simulator.h"

namespace ondravel {

enum class SimLink {
    InMemory,  // the download's links reach the UPS in memory; time is the UPS's virtual clock
    Real,      // the system's port and sockets reach the Simulator; time is the steady clock
};

class SimulatedUps {
  public:
    SimulatedUps(const SimOptions& options, SimLink link);

    // Starts the UPS and points the download's choices (and, in memory, its environment) at it. False,
    // after a test failure, when the simulator did not start.
    bool Attach(DownloadContext& context, bool network);
    // Runs the download and, once it returned, gathers what the UPS saw; the context is back on the
    // environment it had before Attach afterwards.
    DownloadOutcome Run(DownloadContext& context, bool network,
                        const std::function<DownloadOutcome()>& download);

    // The results of Run.
    std::vector<Bytes> requests;
    LinkEnd linkEnd;     // descriptors only, in memory
    double seconds = 0;  // how long the download took: virtual seconds in memory, wall seconds otherwise

  private:
    SimLink link_;
    std::unique_ptr<InMemoryUps> memory_;
    std::unique_ptr<Simulator> simulator_;
    DownloadEnvironment* before_ = nullptr;  // the context's environment before Attach, in memory
};

}  // namespace ondravel
