#pragma once
// The four download procedures, one for each family and way of reaching the UPS.

#include "app/DownloadContext.h"
#include "app/LinkTarget.h"

namespace ondravel {

class DownloadUi;

using DownloadProcedure = DownloadOutcome (*)(DownloadContext& context, DownloadUi& ui, char* baseName);

DownloadProcedure ProcedureFor(UpsFamily family, LinkWay way);
const char* ProcedureName(UpsFamily family, LinkWay way);  // "DownloadKazurSerial", ...

}  // namespace ondravel
