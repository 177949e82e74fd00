/*
 * Turns each write into exactly one reply, filled in place by the answer source. A source with
 * nothing left turns into a disconnect.
 */
#include "FuzzPeer.h"

namespace ondravel {

std::vector<Reply> FuzzPeer::Receive(const Bytes& bytes, int baud) {
    std::vector<Reply> replies;
    ReceiveInto(bytes, baud, &replies);
    return replies;
}

void FuzzPeer::ReceiveInto(const Bytes& bytes, int /*baud*/, std::vector<Reply>* replies) {
    replies->resize(1);
    Reply& reply = replies->front();
    reply.split = false;
    reply.splitAt = 0;
    const int length = static_cast<int>(bytes.size());
    reply.disconnect = !source_.Next(bytes.data(), length, expected_(bytes.data(), length), &reply.bytes);
    // Next can return false without touching the buffer, which may still hold the last reply.
    if (reply.disconnect) {
        reply.bytes.clear();
    }
}

}  // namespace ondravel
