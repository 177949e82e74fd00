/*
 * Turns the two choices of a download, link and family, into an id, and the id into the function
 * that runs it or its name. ProcedureOf and ProcedureName read the same table row, so the two
 * cannot disagree.
 */
#include "session/DownloadProcedures.h"

#include "kazur/KazurDownload.h"
#include "vorne/VorneDownload.h"

namespace ondravel {

DownloadProcedureId ChooseProcedure(bool network, bool kazur) {
    if (network) {
        return kazur ? DownloadProcedureId::KazurNetwork : DownloadProcedureId::VorneNetwork;
    }
    return kazur ? DownloadProcedureId::KazurSerial : DownloadProcedureId::VorneSerial;
}

namespace {

// Each procedure with its name, in the order of DownloadProcedureId (its values index the table).
struct ProcedureEntry {
    DownloadProcedure procedure;
    const char* name;
};

constexpr ProcedureEntry Procedures[] = {
    {&DownloadKazurSerial, "DownloadKazurSerial"},
    {&DownloadKazurNetwork, "DownloadKazurNetwork"},
    {&DownloadVorneSerial, "DownloadVorneSerial"},
    {&DownloadVorneNetwork, "DownloadVorneNetwork"},
};

}  // namespace

DownloadProcedure ProcedureOf(DownloadProcedureId id) {
    // The id's value is the row, with no range test: VorneSerial is 2 and picks the third entry.
    return Procedures[static_cast<int>(id)].procedure;
}

// Kept apart from the table, so a new network procedure must be named here too.
bool IsNetworkProcedure(DownloadProcedureId id) {
    return id == DownloadProcedureId::KazurNetwork || id == DownloadProcedureId::VorneNetwork;
}

const char* ProcedureName(DownloadProcedureId id) {
    return Procedures[static_cast<int>(id)].name;
}

}  // namespace ondravel
