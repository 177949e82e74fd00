#pragma once
// The four download procedures, one for each family and way of reaching the UPS, and the door every
// one goes through once the session's questions are answered: the link target (the conversion error,
// an address too long, an address with a leading zero), the length of the stamped name, and the output
// folder are checked in this order, each refused with its box before anything is sent (BadInput); only
// then is the link made and handed, not opened yet, to the family's one procedure (DownloadKazur,
// DownloadVorne), which opens it.

#include "download/DownloadContext.h"
#include "download/LinkTarget.h"

namespace ondravel {

class DownloadUi;
struct FamilyFiles;

// Each downloads over the link its name says, to the context's link target, into files named from
// `baseName`, the stamped 256-byte base name, which the family completes in place.
DownloadOutcome DownloadKazurSerial(DownloadContext& context, DownloadUi& ui, char* baseName);
DownloadOutcome DownloadKazurNetwork(DownloadContext& context, DownloadUi& ui, char* baseName);
DownloadOutcome DownloadVorneSerial(DownloadContext& context, DownloadUi& ui, char* baseName);
DownloadOutcome DownloadVorneNetwork(DownloadContext& context, DownloadUi& ui, char* baseName);

using DownloadProcedure = DownloadOutcome (*)(DownloadContext& context, DownloadUi& ui, char* baseName);

DownloadProcedure ProcedureFor(UpsFamily family, LinkWay way);
const char* ProcedureName(UpsFamily family, LinkWay way);  // "DownloadKazurSerial", ...

// The family's file table (kazur/KazurFiles.h, vorne/VorneFiles.h).
const FamilyFiles& FilesOf(UpsFamily family);

extern const char* const NameTooLongText;  // "File name too long: %s"

// False, after the box RefusedLinkText names (download/LinkTarget.h), when the target's `way` cannot be used.
bool CheckLinkTarget(const LinkTarget& target, LinkWay way, DownloadUi& ui);

}  // namespace ondravel
