#pragma once
// The UPS at the far end of the in-memory wire (upssim/core/WirePeer.h) for the whole-download fuzz
// targets: each write of the link is one request (the links write a request whole), answered with the
// next answer of an AnswerSource. When the source has none, the UPS falls silent on a serial line and
// closes the connection of a network link.

#include <vector>

#include "FuzzAnswers.h"
#include "upssim/core/WirePeer.h"

namespace ondravel {

class FuzzPeer : public WirePeer {
  public:
    using ExpectedLength = int (*)(const uint8_t* request, int length);

    // `expected` tells the source the usual answer length of each request.
    FuzzPeer(AnswerSource& source, ExpectedLength expected) : source_(source), expected_(expected) {}

    std::vector<Reply> Receive(const Bytes& bytes, int baud) override;
    // One reply, written into the one `*replies` already holds: no allocation once its buffer is big
    // enough.
    void ReceiveInto(const Bytes& bytes, int baud, std::vector<Reply>* replies) override;
    void Connected() override {}

  private:
    AnswerSource& source_;
    ExpectedLength expected_;
};

}  // namespace ondravel
