/*
 * Hands incoming bytes to the engine, then reports by number each request they completed; one
 * write can complete none or several.
 */
#include "upssim/core/EnginePeer.h"

namespace ondravel {

std::vector<Reply> EnginePeer::Receive(const Bytes& bytes, int baud) {
    const int before = engine_.RequestCount();
    std::vector<Reply> replies = engine_.Receive(&pending_, bytes, baud);
    if (onRequest) {
        for (int number = before + 1; number <= engine_.RequestCount(); ++number) {
            onRequest(number);
        }
    }
    return replies;
}

}  // namespace ondravel
