#pragma once
// A UPS played by a function, at the far end of an in-memory serial line (upssim/core/WirePeer.h): the
// same responder a PtyPeer runs on a real pseudo-terminal, here on the virtual clock, for the tests of
// the link's rules rather than of the system's port. Each write of the link is one request, heard with
// the speed the line was opened at.

#include <utility>
#include <vector>

#include "PtyPeer.h"
#include "upssim/core/WirePeer.h"

namespace ondravel {

class ResponderPeer : public WirePeer {
  public:
    explicit ResponderPeer(PtyPeer::Responder responder) : responder_(std::move(responder)) {}

    std::vector<Reply> Receive(const Bytes& bytes, int baud) override;
    void Connected() override {}

    std::vector<PeerRequest> Requests() const { return requests_; }

  private:
    PtyPeer::Responder responder_;
    std::vector<PeerRequest> requests_;
};

}  // namespace ondravel
