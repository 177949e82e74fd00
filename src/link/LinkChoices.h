#pragma once
// Checks made before a download, shared by both families: the user's link target becomes link
// parameters, and a target that cannot be used is refused with a box before anything is sent.

#include <memory>

#include "app/DownloadContext.h"
#include "link/Link.h"

namespace ondravel {

class DownloadUi;
class SerialLink;
class SerialOpening;
class NetworkPortParameter;

extern const char* const CannotOpenSerialText;  // "Cannot open serial port"
extern const char* const NameTooLongText;       // "File name too long: %s"

// False, after the box RefusedLinkText names (LinkTarget.h), when the target's `way` cannot be used.
bool CheckLinkTarget(const LinkTarget& target, LinkWay way, DownloadUi& ui);

// Sets the port's PortName and BaudrateIndex and the link's "Local port" trace line.
void SetSerialLink(const LinkTarget& target, SerialLink* link);
// Sets Port and IpAddress of a target that CheckLinkTarget let through.
void SetNetworkLink(const LinkTarget& target, NetworkPortParameter* link);

// The link of `way` for the download, set from the context's link target but not opened yet; a serial
// port is to be opened as `serialOpening`. Null after the box when the target cannot be used.
std::unique_ptr<Link> LinkFromTarget(DownloadContext& context, DownloadUi& ui, LinkWay way,
                                     const SerialOpening& serialOpening);

// False, after a box, when the stamped base name leaves no room in the output file name for the
// serial number and an extension.
bool CheckBaseNameFits(const char* baseName, DownloadUi& ui, bool useSerial = true);

}  // namespace ondravel
