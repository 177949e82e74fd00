/*
 * Makes a new serial line or socket object at each call, owned by the caller, over one shared
 * clock and peer; serial lines get the pacing flag, sockets a speed.
 */
#include "upssim/core/InMemoryEnvironment.h"

#include "upssim/core/InMemorySerialLine.h"
#include "upssim/core/InMemorySockets.h"

namespace ondravel {

InMemoryEnvironment::InMemoryEnvironment(VirtualClock& clock, WirePeer& peer, InMemoryWireOptions options)
    : clock_(clock), peer_(peer), options_(options) {}

std::unique_ptr<SerialLine> InMemoryEnvironment::MakeSerialLine() {
    return std::make_unique<InMemorySerialLine>(clock_, peer_, options_.paced);
}

std::unique_ptr<AdapterSockets> InMemoryEnvironment::MakeSockets() {
    return std::make_unique<InMemorySockets>(clock_, peer_, options_.networkBaud);
}

}  // namespace ondravel
