#include "link/NetworkLink.h"

#include "link/NetworkExchange.h"

namespace ondravel {

NetworkLink::NetworkLink(const LinkWiring& wiring, int receiveLimitMs)
    : PortLink(wiring, "Network Error: Number of readed byte %u [%u]"), receiveLimitMs_(receiveLimitMs) {}

// On failure the sockets library is released again and nothing stays open; the link has traced why.
bool NetworkLink::Open() {
    port_.ReceiveLimitMs = receiveLimitMs_;
    if (port_.Startup() != 0 || !port_.Connect()) {
        port_.Cleanup();
        return false;
    }
    return true;
}

LinkResult NetworkLink::Exchange(const LinkRequest& request, uint8_t* answer, int* count) {
    Send(request.bytes, request.length);
    return ReceiveCheckedAnswer(port_, answer, count, request.expected, request.alternative,
                                request.checkKind, request.shortAnswer) == 0
               ? LinkResult::Done
               : LinkResult::NoAnswer;
}

LinkResult NetworkLink::Send(const uint8_t* bytes, int length) {
    // What Send reports is already in the trace; an answer that then does not come fails the exchange.
    port_.Send(bytes, length);
    return LinkResult::Done;
}

void NetworkLink::Finish() {
    port_.Close();
}

}  // namespace ondravel
