#pragma once
// The VORNE download: history records into the ".his" file and the internal memory into the ".ram"
// file, over the serial link or the network link.
//
// Each returns how the download ended (DownloadOutcome); every box of a failed exchange has its text
// from VorneLinkRules (the layer's convention, stated in vorne/VorneLinkRules.h).

#include "app/DownloadContext.h"

namespace ondravel {

class DownloadUi;
class Link;

DownloadOutcome DownloadVorneSerial(DownloadContext& context, DownloadUi& ui, char* baseName);
DownloadOutcome DownloadVorneNetwork(DownloadContext& context, DownloadUi& ui, char* baseName);

// The one VORNE procedure, over a link made from the user's choices but not opened yet.
DownloadOutcome DownloadVorne(DownloadContext& context, DownloadUi& ui, char* baseName, Link& link);

}  // namespace ondravel
