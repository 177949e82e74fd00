#pragma once
// The KAZUR download: identification, event records, data records and configuration, over the serial
// link or the network link, into the ".khe/.khd/.kcf" (block protocol) or ".vhe/.vhd/.vcd" (memory
// protocol) files. `baseName` is the stamped 256-byte base name, rewritten by ComposeFileName.
//
// Each returns how the download ended (DownloadOutcome); every box it showed on the way has its text
// from KazurLinkRules or the writers (the layer's convention, stated in kazur/KazurLinkRules.h).

#include "app/DownloadContext.h"

namespace ondravel {

class DownloadUi;
class Link;

DownloadOutcome DownloadKazurSerial(DownloadContext& context, DownloadUi& ui, char* baseName);
DownloadOutcome DownloadKazurNetwork(DownloadContext& context, DownloadUi& ui, char* baseName);

// The one KAZUR procedure, over a link made from the user's choices but not opened yet.
DownloadOutcome DownloadKazur(DownloadContext& context, DownloadUi& ui, char* baseName, Link& link);

}  // namespace ondravel
