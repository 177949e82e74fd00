#pragma once
// Checks made before a download, shared by both families: the user's link choices become link
// parameters, and a choice that cannot be used is refused with a box before anything is sent.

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
extern const char* const AddressTooLongText;    // "Address too long (at most 19 characters): %s"

// Sets the port's PortName and BaudrateIndex and the link's "Local port" trace line. A port text that
// is neither a decimal number nor a device path: the conversion error box, false.
bool SerialLinkFromChoices(const DownloadChoices& choices, DownloadUi& ui, SerialLink* link);

// Sets Port and IpAddress. A port text that is not a decimal number: the conversion error box; an
// address longer than 19 characters, or one with a part that begins with 0 (HasLeadingZeroPart): its
// own box; false in each case.
bool NetworkLinkFromChoices(const DownloadChoices& choices, DownloadUi& ui, NetworkPortParameter* link);

// The link of `kind` for the download, set from the user's choices by the two functions above but not
// opened yet; a serial port is to be opened as `serialOpening`. Null after the box when a choice cannot
// be used.
std::unique_ptr<Link> LinkFromChoices(DownloadContext& context, DownloadUi& ui, LinkKind kind,
                                      const SerialOpening& serialOpening);

// False, after a box, when the stamped base name leaves no room in the output file name for the
// serial number and an extension.
bool CheckBaseNameFits(const char* baseName, DownloadUi& ui, bool useSerial = true);

}  // namespace ondravel
