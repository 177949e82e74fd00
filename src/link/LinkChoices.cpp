#include "link/LinkChoices.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "app/DownloadUi.h"
#include "link/NetworkLink.h"
#include "link/NetworkPortParameter.h"
#include "link/SerialLink.h"

namespace ondravel {

const char* const CannotOpenSerialText = "Cannot open serial port";

static_assert(sizeof(NetworkPortParameter::IpAddress) == AdapterAddressMost + 1,
              "the adapter's address field holds AdapterAddressMost characters");

bool CheckLinkTarget(const LinkTarget& target, LinkWay way, DownloadUi& ui) {
    LinkTarget asked = target;
    asked.Way = way;
    const char* caption = nullptr;
    const std::string refusal = RefusedLinkText(asked, &caption);
    if (refusal.empty()) {
        return true;
    }
    ui.ShowMessageBox(refusal.c_str(), caption, MessageIcon::Error);
    return false;
}

void SetSerialLink(const LinkTarget& target, SerialLink* link) {
    link->Port().PortName = SerialDevicePath(target);
    link->Port().BaudrateIndex = target.BaudrateIndex;
    link->SetPortLine(SerialPortLine(target));
}

void SetNetworkLink(const LinkTarget& target, NetworkPortParameter* link) {
    long port = 0;
    ReadAdapterPort(target, &port);
    link->Port = static_cast<int32_t>(port);
    std::memset(link->IpAddress, 0, sizeof(link->IpAddress));
    std::memcpy(link->IpAddress, target.Host.data(), std::min(target.Host.size(), AdapterAddressMost));
}

std::unique_ptr<Link> MakeLink(const LinkWiring& wiring, LinkWay way, const LinkTarget& target,
                               const SerialOpening& serialOpening,
                               std::chrono::steady_clock::time_point& serialQuietUntil, int receiveLimitMs) {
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
