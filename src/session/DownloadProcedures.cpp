#include "session/DownloadProcedures.h"

#include "kazur/KazurDownload.h"
#include "vorne/VorneDownload.h"

namespace ondravel {

namespace {

// Each procedure with its name, indexed by family and way.
struct ProcedureEntry {
    DownloadProcedure procedure;
    const char* name;
};

constexpr ProcedureEntry Procedures[2][2] = {
    {{&DownloadKazurSerial, "DownloadKazurSerial"}, {&DownloadKazurNetwork, "DownloadKazurNetwork"}},
    {{&DownloadVorneSerial, "DownloadVorneSerial"}, {&DownloadVorneNetwork, "DownloadVorneNetwork"}},
};

const ProcedureEntry& EntryFor(UpsFamily family, LinkWay way) {
    return Procedures[family == UpsFamily::Kazur ? 0 : 1][way == LinkWay::Serial ? 0 : 1];
}

}  // namespace

DownloadProcedure ProcedureFor(UpsFamily family, LinkWay way) {
    return EntryFor(family, way).procedure;
}

const char* ProcedureName(UpsFamily family, LinkWay way) {
    return EntryFor(family, way).name;
}

}  // namespace ondravel
