#pragma once
// The KAZUR download: identification, event records, data records and configuration, over the serial
// link or the network link, into the ".khe/.khd/.kcf" (block protocol) or ".vhe/.vhd/.vcd" (memory
// protocol) files. `baseName` is the stamped 256-byte base name, rewritten by ComposeFileName.
//
// Each returns how the download ended (DownloadOutcome); every box it showed on the way has its text
// from KazurLinkRules or the writers (the layer's convention, stated in kazur/KazurLinkRules.h).

#include "download/DownloadContext.h"
#include "link/SerialLink.h"

namespace ondravel {

class DownloadUi;
class Link;

// How a KAZUR UPS's serial port is opened: the speed is agreed with the UPS (the fast one when the
// target asks for it), and only a download that went through asks it back to 1200 baud.
SerialOpening KazurSerialOpening(const LinkTarget& target);

// The one KAZUR procedure, over a link made from the user's target but not opened yet, once the
// session's door has let the download through (session/DownloadProcedures.h).
DownloadOutcome DownloadKazur(DownloadContext& context, DownloadUi& ui, char* baseName, Link& link);

}  // namespace ondravel
