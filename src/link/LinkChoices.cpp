/*
 * Builds a download's link from its target: the chosen way picks the class, the target's address
 * is copied in, and the link is handed over unopened.
 */
#include "link/LinkChoices.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "link/NetworkLink.h"
#include "link/NetworkPortParameter.h"
#include "link/SerialLink.h"

namespace ondravel {

const char* const CannotOpenSerialText = "Cannot open serial port";

// The extra byte is the terminating zero.
static_assert(sizeof(NetworkPortParameter::IpAddress) == AdapterAddressMost + 1,
              "the adapter's address field holds AdapterAddressMost characters");

void SetSerialLink(const LinkTarget& target, SerialLink* link) {
    link->SetPort(SerialDevicePath(target), target.BaudrateIndex, SerialPortLine(target));
}

void SetNetworkLink(const LinkTarget& target, NetworkPortParameter* link) {
    long port = 0;
    ReadAdapterPort(target, &port);
    link->Port = static_cast<int32_t>(port);
    // Clearing the whole field first ends a shorter host with a zero, since the copy below brings
    // none, and leaves nothing of an earlier, longer address.
    std::memset(link->IpAddress, 0, sizeof(link->IpAddress));
    std::memcpy(link->IpAddress, target.Host.data(), std::min(target.Host.size(), AdapterAddressMost));
}

std::unique_ptr<Link> MakeLink(const LinkWiring& wiring, LinkWay way, const LinkTarget& target,
                               const SerialOpening& serialOpening,
                               std::chrono::steady_clock::time_point& serialQuietUntil, int receiveLimitMs) {
    // A network link takes no notice of the serial arguments, and a serial link none of
    // receiveLimitMs.
    if (way == LinkWay::Network) {
        auto link = std::make_unique<NetworkLink>(wiring, receiveLimitMs);
        SetNetworkLink(target, &link->Port());
        return link;
    }
    auto link = std::make_unique<SerialLink>(wiring, serialOpening, serialQuietUntil);
    SetSerialLink(target, link.get());
    return link;
}

}  // namespace ondravel
