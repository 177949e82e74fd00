#pragma once
// A download's link made from its target, once the session's door has let the target through
// (RefusedLinkText in download/LinkTarget.h says what it refuses).

#include <chrono>
#include <memory>

#include "download/LinkTarget.h"
#include "link/Link.h"
#include "link/LinkWiring.h"

namespace ondravel {

class SerialLink;
class SerialOpening;
class NetworkPortParameter;

extern const char* const CannotOpenSerialText;  // "Cannot open serial port"

// Sets the port's PortName and BaudrateIndex and the link's "Local port" trace line.
void SetSerialLink(const LinkTarget& target, SerialLink* link);
// Sets Port and IpAddress of a target that CheckLinkTarget let through.
void SetNetworkLink(const LinkTarget& target, NetworkPortParameter* link);

// The link of `way` to `target` (one the door let through), made on `wiring` but not opened
// yet: a serial port is to be opened as `serialOpening`, not before `serialQuietUntil` (which its end
// moves on); an adapter's answer is waited for up to `receiveLimitMs`.
std::unique_ptr<Link> MakeLink(const LinkWiring& wiring, LinkWay way, const LinkTarget& target,
                               const SerialOpening& serialOpening,
                               std::chrono::steady_clock::time_point& serialQuietUntil, int receiveLimitMs);

}  // namespace ondravel
