#include "FuzzWire.h"

#include "FuzzSockets.h"
#include "download/DownloadContext.h"

namespace ondravel {

namespace {

constexpr int OtherPortIndex = 8;  // "OTHER PORT...": the path in OtherPortText

// Over the network the answers always come whole, one reception each: paced, every byte would be a
// reception of its own, traced and gathered one by one, and a memory download would cost seconds of
// processor time per input for no path that the paced serial line does not reach already.
InMemoryWireOptions WireOptions(bool paced) {
    InMemoryWireOptions options;
    options.paced = paced;
    return options;
}

}  // namespace

FuzzWire::FuzzWire(AnswerSource& source, FuzzPeer::ExpectedLength expected, bool paced)
    : peer_(source, expected), wire_(clock_, peer_, WireOptions(paced)) {}

void FuzzWire::Attach(DownloadContext& context, bool serial) {
    if (serial) {
        context.Link = SerialListTarget(OtherPortIndex, "/dev/ttyFUZZ0");
    } else {
        context.Link.Host = "127.0.0.1";
        context.Link.PortText = "34000";
    }
}

std::unique_ptr<AdapterSockets> FuzzWire::MakeSockets() {
    return std::make_unique<FuzzSockets>(wire_.MakeSockets());
}

}  // namespace ondravel
