/*
 * Records each request with its speed, then returns the responder's bytes as one Reply.
 */
#include "ResponderPeer.h"

namespace ondravel {

std::vector<Reply> ResponderPeer::Receive(const Bytes& bytes, int baud) {
    requests_.push_back({bytes, baud});
    Reply reply;
    reply.bytes = responder_(bytes, baud);
    return {reply};
}

}  // namespace ondravel
