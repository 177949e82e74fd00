#pragma once
// The four download procedures and the choice between them: the network choice is tested first,
// then the family.

#include "app/DownloadContext.h"

namespace ondravel {

class DownloadUi;

enum class DownloadProcedureId { KazurSerial, KazurNetwork, VorneSerial, VorneNetwork };

using DownloadProcedure = DownloadOutcome (*)(DownloadContext& context, DownloadUi& ui, char* baseName);

DownloadProcedureId ChooseProcedure(bool network, bool kazur);
DownloadProcedure ProcedureOf(DownloadProcedureId id);
bool IsNetworkProcedure(DownloadProcedureId id);
const char* ProcedureName(DownloadProcedureId id);  // "DownloadKazurSerial", ...

}  // namespace ondravel
