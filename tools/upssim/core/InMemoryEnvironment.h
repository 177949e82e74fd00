#pragma once
// The link environment (link/LinkEnvironment.h) of downloads run in memory against a peer: a virtual
// clock, serial lines behaving as the simulator's pseudo-terminal, sockets behaving as its network
// adapter. The links of a download run on it (InMemoryUps::Environment) make the real download code, from
// the procedures down to the link's read rules and trace lines, talk to the peer without the system.

#include "link/LinkEnvironment.h"
#include "upssim/core/VirtualClock.h"
#include "upssim/core/WirePeer.h"

namespace ondravel {

struct InMemoryWireOptions {
    bool paced = false;   // serial: answers paced at the line speed, 10 bits a byte
    int networkBaud = 0;  // network: answers paced at this speed, 10 bits a byte; 0: at once
};

class InMemoryEnvironment : public LinkEnvironment {
  public:
    // The clock and the peer outlive the environment and every link made from it.
    InMemoryEnvironment(VirtualClock& clock, WirePeer& peer, InMemoryWireOptions options = {});

    TimeSource& Time() override { return clock_; }
    std::unique_ptr<SerialLine> MakeSerialLine() override;
    std::unique_ptr<AdapterSockets> MakeSockets() override;

  private:
    VirtualClock& clock_;
    WirePeer& peer_;
    InMemoryWireOptions options_;
};

}  // namespace ondravel
