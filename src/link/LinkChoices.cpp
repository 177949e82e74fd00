#include "link/LinkChoices.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "app/DownloadUi.h"
#include "app/FileNaming.h"
#include "app/Format.h"
#include "link/NetworkLink.h"
#include "link/NetworkPortParameter.h"
#include "link/SerialLink.h"

namespace ondravel {

const char* const CannotOpenSerialText = "Cannot open serial port";
const char* const NameTooLongText = "File name too long: %s";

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

std::unique_ptr<Link> LinkFromTarget(DownloadContext& context, DownloadUi& ui, LinkWay way,
                                     const SerialOpening& serialOpening) {
    if (!CheckLinkTarget(context.Link, way, ui)) {
        return nullptr;
    }
    if (way == LinkWay::Network) {
        auto link = std::make_unique<NetworkLink>(context);
        SetNetworkLink(context.Link, &link->Port());
        return link;
    }
    auto link = std::make_unique<SerialLink>(context, serialOpening);
    SetSerialLink(context.Link, link.get());
    return link;
}

bool CheckBaseNameFits(const char* baseName, DownloadUi& ui, bool useSerial) {
    if (BaseNameFits(baseName, useSerial)) {
        return true;
    }
    ui.ShowMessageBox(Format(NameTooLongText, baseName).c_str(), DownloadCaption, MessageIcon::Error);
    return false;
}

}  // namespace ondravel
