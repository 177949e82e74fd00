#pragma once
// What sits at the far end of an in-memory wire (InMemoryWire.h): the simulated UPS (EnginePeer.h), or
// anything else that cuts the link's bytes into requests and says what goes back, such as a fuzz
// target's own feeder of answers.

#include <vector>

#include "upssim/core/SimEngine.h"

namespace ondravel {

class WirePeer {
  public:
    virtual ~WirePeer() = default;

    // The link's bytes as they reach the UPS, at line speed `baud` (0: through the network adapter),
    // and the replies to the requests they complete, in order.
    virtual std::vector<Reply> Receive(const Bytes& bytes, int baud) = 0;
    // The same, the replies put into `*replies` (what it held before is replaced). The wire calls this
    // one: a peer that answers thousands of requests can reuse the vector and its replies' buffers.
    virtual void ReceiveInto(const Bytes& bytes, int baud, std::vector<Reply>* replies) {
        *replies = Receive(bytes, baud);
    }
    // A new connection to the adapter begins: the bytes of a request cut short before it are forgotten.
    virtual void Connected() = 0;
};

}  // namespace ondravel
