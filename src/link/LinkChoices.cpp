/*
 * Turns the user's choices into a link that is set up but still closed. LinkFromChoices creates
 * the link for the wanted kind and has the matching function fill in its parameters; a refused
 * choice shows one box and yields no link. CheckBaseNameFits is a separate test of the output file
 * name and touches no link.
 */
#include "link/LinkChoices.h"

#include <cstring>
#include <string>
#include <utility>

#include "app/ChoiceText.h"
#include "app/DownloadUi.h"
#include "app/FileNaming.h"
#include "app/Format.h"
#include "app/PortText.h"
#include "link/NetworkLink.h"
#include "link/NetworkPortParameter.h"
#include "link/PortNames.h"
#include "link/SerialLink.h"

namespace ondravel {

const char* const CannotOpenSerialText = "Cannot open serial port";
const char* const NameTooLongText = "File name too long: %s";
const char* const AddressTooLongText = "Address too long (at most 19 characters): %s";

bool SerialLinkFromChoices(const DownloadChoices& choices, DownloadUi& ui, SerialLink* link) {
    std::string device;
    std::string traceLine;
    // The device and the trace line are gathered in locals, so a refused port text leaves the link
    // unchanged.
    if (!ResolveSerialPort(choices.SerialIndex, choices.OtherPortText, &device, &traceLine)) {
        ui.ShowMessageBox(InvalidIntegerText(choices.OtherPortText).c_str(), ApplicationTitle,
                          MessageIcon::Error);
        return false;
    }
    link->Port().PortName = device;
    link->Port().BaudrateIndex = choices.BaudrateIndex;
    link->SetPortLine(std::move(traceLine));
    return true;
}

// All tests come before the first write to the link, so a refusal leaves its port and address as
// they were.
bool NetworkLinkFromChoices(const DownloadChoices& choices, DownloadUi& ui, NetworkPortParameter* link) {
    long port = 0;
    if (!ParseDecimalInteger(choices.PortText, &port)) {
        ui.ShowMessageBox(InvalidIntegerText(choices.PortText).c_str(), ApplicationTitle, MessageIcon::Error);
        return false;
    }
    // An address as long as the array is refused too, because one byte must stay for the
    // terminating zero: 19 characters fit, 20 do not.
    if (choices.IpAddressText.size() >= sizeof(link->IpAddress)) {
        ui.ShowMessageBox(Format(AddressTooLongText, choices.IpAddressText.c_str()).c_str(), DownloadCaption,
                          MessageIcon::Error);
        return false;
    }
    if (HasLeadingZeroPart(choices.IpAddressText)) {
        // Converted, it would reach another adapter than the one written.
        ui.ShowMessageBox(LeadingZeroText(choices.IpAddressText).c_str(), DownloadCaption,
                          MessageIcon::Error);
        return false;
    }
    link->Port = static_cast<int32_t>(port);
    // The copy below brings no terminator of its own; clearing the whole array supplies it and
    // removes the rest of a longer earlier address.
    std::memset(link->IpAddress, 0, sizeof(link->IpAddress));
    std::memcpy(link->IpAddress, choices.IpAddressText.data(), choices.IpAddressText.size());
    return true;
}

std::unique_ptr<Link> LinkFromChoices(DownloadContext& context, DownloadUi& ui, LinkKind kind,
                                      const SerialOpening& serialOpening) {
    if (kind == LinkKind::Network) {
        auto link = std::make_unique<NetworkLink>(context);
        // The parameters are written straight into the link's own port object. On failure the link
        // just created is destroyed on return, and the caller gets null.
        if (!NetworkLinkFromChoices(context.Choices, ui, &link->Port())) {
            return nullptr;
        }
        return link;
    }
    auto link = std::make_unique<SerialLink>(context, serialOpening);
    if (!SerialLinkFromChoices(context.Choices, ui, link.get())) {
        return nullptr;
    }
    return link;
}

// Whether the name fits depends on the kind of link too, so useSerial must match the link that
// will be used.
bool CheckBaseNameFits(const char* baseName, DownloadUi& ui, bool useSerial) {
    if (BaseNameFits(baseName, useSerial)) {
        return true;
    }
    ui.ShowMessageBox(Format(NameTooLongText, baseName).c_str(), DownloadCaption, MessageIcon::Error);
    return false;
}

}  // namespace ondravel
