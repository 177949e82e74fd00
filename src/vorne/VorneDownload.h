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

// Appends the first `size` bytes of slots 0..count-1 of RecordBuffer to OutputFileName (binary).
// 0 written, 2 file cannot be opened, 3 a write failed (context.WriteFailure says which file and why).
int AppendRecords(DownloadContext& context, int count, int size);

}  // namespace ondravel
