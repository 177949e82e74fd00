#pragma once
// One text for every way of writing the same serial device or network adapter: what a fleet run and
// the command line's single downloads use to keep two downloads off one port at once.

#include <string>

#include "app/DownloadContext.h"

namespace ondravel {

// A serial device: the path it resolves to (links followed), and on Windows the name without its
// "\\.\" and without case; `typed` (the user's text) when it names no device. A network adapter tunnels
// one serial line, so two connections at once would mix their exchanges: "adapter " and its address
// and port with the numbers' leading zeros dropped; a part that is not a number is kept as written.
std::string LinkKey(bool serial, const DownloadChoices& choices, const std::string& typed);

}  // namespace ondravel
