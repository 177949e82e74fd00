#include "session/DownloadProcedures.h"

#include "kazur/KazurDownload.h"
#include "vorne/VorneDownload.h"

DownloadProcedureId ChooseProcedure(bool network, bool kazur) {
    if (network) {
        return kazur ? DownloadProcedureId::KazurNetwork : DownloadProcedureId::VorneNetwork;
    }
    return kazur ? DownloadProcedureId::KazurSerial : DownloadProcedureId::VorneSerial;
}

DownloadProcedure ProcedureOf(DownloadProcedureId id) {
    switch (id) {
        case DownloadProcedureId::KazurSerial:
            return &DownloadKazurSerial;
        case DownloadProcedureId::KazurNetwork:
            return &DownloadKazurNetwork;
        case DownloadProcedureId::VorneSerial:
            return &DownloadVorneSerial;
        case DownloadProcedureId::VorneNetwork:
            return &DownloadVorneNetwork;
    }
    return &DownloadKazurSerial;
}

bool IsNetworkProcedure(DownloadProcedureId id) {
    return id == DownloadProcedureId::KazurNetwork || id == DownloadProcedureId::VorneNetwork;
}

const char* ProcedureName(DownloadProcedureId id) {
    switch (id) {
        case DownloadProcedureId::KazurSerial:
            return "DownloadKazurSerial";
        case DownloadProcedureId::KazurNetwork:
            return "DownloadKazurNetwork";
        case DownloadProcedureId::VorneSerial:
            return "DownloadVorneSerial";
        case DownloadProcedureId::VorneNetwork:
            return "DownloadVorneNetwork";
    }
    return "";
}
