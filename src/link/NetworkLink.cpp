#include "link/NetworkLink.h"

#include "app/DownloadContext.h"
#include "link/LinkChoices.h"
#include "link/NetworkExchange.h"

NetworkLink::NetworkLink(DownloadContext& context) : receiveLimitMs_(context.ReceiveLimitMs) {
    AttachToDownload(&port_, context);
}

NetworkLink::~NetworkLink() {
    port_.Close();
}

bool NetworkLink::Open() {
    return StartNetworkLink(&port_, receiveLimitMs_);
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

void NetworkLink::Close() {
    port_.Close();
}

void NetworkLink::TraceUnusableLength(int count, int expected) {
    port_.Tracer->Format("Network Error: Number of readed byte %u [%u]", static_cast<unsigned>(count),
                         static_cast<unsigned>(expected));
}
