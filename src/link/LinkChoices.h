#pragma once
// A download's link from its target: the check that refuses a target that cannot be used with a box
// before anything is sent, and the link made from one that can.

#include <memory>

#include "app/DownloadContext.h"
#include "link/Link.h"

namespace ondravel {

class DownloadUi;
class SerialLink;
class SerialOpening;
class NetworkPortParameter;

extern const char* const CannotOpenSerialText;  // "Cannot open serial port"

// False, after the box RefusedLinkText names (LinkTarget.h), when the target's `way` cannot be used.
bool CheckLinkTarget(const LinkTarget& target, LinkWay way, DownloadUi& ui);

// Sets the port's PortName and BaudrateIndex and the link's "Local port" trace line.
void SetSerialLink(const LinkTarget& target, SerialLink* link);
// Sets Port and IpAddress of a target that CheckLinkTarget let through.
void SetNetworkLink(const LinkTarget& target, NetworkPortParameter* link);

// The link of `way` for the download, set from the context's link target (one CheckLinkTarget let
// through) but not opened yet; a serial port is to be opened as `serialOpening`.
std::unique_ptr<Link> MakeLink(DownloadContext& context, LinkWay way, const SerialOpening& serialOpening);

}  // namespace ondravel
