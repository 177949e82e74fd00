#pragma once
// The in-memory wire of one whole download in a fuzz target, as the link environment of the download:
// a virtual clock, so that no read rule or pause waits for real, and a FuzzPeer behind the links the
// download opens. The input chooses the kind of link (and with it the read rule: the serial read or the
// network gathering) and whether a serial line's answers come at once or paced byte by byte, which
// moves them through the read's gaps and guards.

#include "FuzzPeer.h"
#include "link/LinkEnvironment.h"
#include "upssim/core/InMemoryEnvironment.h"
#include "upssim/core/VirtualClock.h"

namespace ondravel {

struct DownloadContext;

class FuzzWire : public LinkEnvironment {
  public:
    FuzzWire(AnswerSource& source, FuzzPeer::ExpectedLength expected, bool paced);
    FuzzWire(const FuzzWire&) = delete;
    FuzzWire& operator=(const FuzzWire&) = delete;

    // Points the download's links, made on this wire (its environment's Link), at it: a port path
    // (`serial`) or an adapter address to reach it by.
    void Attach(DownloadContext& context, bool serial);

    TimeSource& Time() override { return clock_; }
    std::unique_ptr<SerialLine> MakeSerialLine() override { return wire_.MakeSerialLine(); }
    // The wire's sockets on the fuzz target's own host (FuzzSockets.h).
    std::unique_ptr<AdapterSockets> MakeSockets() override;

  private:
    VirtualClock clock_;
    FuzzPeer peer_;
    InMemoryEnvironment wire_;
};

}  // namespace ondravel
