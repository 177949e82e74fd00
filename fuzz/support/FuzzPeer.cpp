#include "FuzzPeer.h"

namespace ondravel {

std::vector<Reply> FuzzPeer::Receive(const Bytes& bytes, int /*baud*/) {
    Reply reply;
    const int length = static_cast<int>(bytes.size());
    if (!source_.Next(bytes.data(), length, expected_(bytes.data(), length), &reply.bytes)) {
        reply.disconnect = true;
    }
    return {reply};
}

}  // namespace ondravel
