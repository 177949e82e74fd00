#pragma once
// The simulated UPS (SimEngine: personality and faults) at the far end of an in-memory wire. A request
// cut over two writes is put together as on the pseudo-terminal: across reopenings of the serial line,
// but not across network connections.

#include <functional>

#include "upssim/core/SimEngine.h"
#include "upssim/core/WirePeer.h"

namespace ondravel {

class EnginePeer : public WirePeer {
  public:
    explicit EnginePeer(SimEngine& engine) : engine_(engine) {}

    std::vector<Reply> Receive(const Bytes& bytes, int baud) override;
    void Connected() override { pending_.clear(); }

    // Called with the number of each request once it has arrived and been answered, before the answer
    // is on the wire (a test sets a download's cancel flag from here).
    std::function<void(int number)> onRequest;

  private:
    SimEngine& engine_;
    Bytes pending_;
};

}  // namespace ondravel
