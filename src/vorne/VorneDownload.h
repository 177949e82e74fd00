#pragma once
// The VORNE download: history records into the ".his" file and the internal memory into the ".ram"
// file, over the serial link or the network link.
//
// Each returns how the download ended (DownloadOutcome); every box of a failed exchange has its text
// from VorneLinkRules (the layer's convention, stated in vorne/VorneLinkRules.h).

#include "download/DownloadContext.h"
#include "link/SerialLink.h"

namespace ondravel {

class DownloadUi;
class Link;

// How a VORNE UPS's serial port is opened: at 9600 baud, with nothing to undo at the end.
SerialOpening VorneSerialOpening();

// The one VORNE procedure, over a link made from the user's target but not opened yet, once the
// session's door has let the download through (session/DownloadProcedures.h).
DownloadOutcome DownloadVorne(DownloadContext& context, DownloadUi& ui, char* baseName, Link& link);

}  // namespace ondravel
