#include "session/DownloadProcedures.h"

#include <memory>

#include "app/DownloadUi.h"
#include "app/FileNaming.h"
#include "app/Format.h"
#include "app/OutputFolder.h"
#include "kazur/KazurDownload.h"
#include "kazur/KazurFiles.h"
#include "link/LinkChoices.h"
#include "vorne/VorneDownload.h"
#include "vorne/VorneFiles.h"

namespace ondravel {

const char* const NameTooLongText = "File name too long: %s";

namespace {

// False, after its box, when the stamped base name leaves no room in the output file name for the
// serial number (or "QTV") and an extension.
bool CheckBaseNameFits(const char* baseName, const FamilyFiles& files, DownloadUi& ui) {
    if (BaseNameFits(baseName, files.SerialInName)) {
        return true;
    }
    ui.ShowMessageBox(Format(NameTooLongText, baseName).c_str(), DownloadCaption, MessageIcon::Error);
    return false;
}

DownloadOutcome Download(UpsFamily family, LinkWay way, DownloadContext& context, DownloadUi& ui,
                         char* baseName) {
    const bool kazur = family == UpsFamily::Kazur;
    if (!CheckLinkTarget(context.Link, way, ui) || !CheckBaseNameFits(baseName, FilesOf(family), ui) ||
        !CheckOutputFolder(baseName, ui, context.TraceSink())) {
        return DownloadOutcome::BadInput;
    }
    const LinkWiring wiring{&context.TraceSink(), context.Environment, &context.ReceivedBytes,
                            context.Cancel};
    const std::unique_ptr<Link> link =
        MakeLink(wiring, way, context.Link, kazur ? KazurSerialOpening(context.Link) : VorneSerialOpening(),
                 context.SerialPortQuietUntil, context.ReceiveLimitMs);
    return kazur ? DownloadKazur(context, ui, baseName, *link) : DownloadVorne(context, ui, baseName, *link);
}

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

DownloadOutcome DownloadKazurSerial(DownloadContext& context, DownloadUi& ui, char* baseName) {
    return Download(UpsFamily::Kazur, LinkWay::Serial, context, ui, baseName);
}

DownloadOutcome DownloadKazurNetwork(DownloadContext& context, DownloadUi& ui, char* baseName) {
    return Download(UpsFamily::Kazur, LinkWay::Network, context, ui, baseName);
}

DownloadOutcome DownloadVorneSerial(DownloadContext& context, DownloadUi& ui, char* baseName) {
    return Download(UpsFamily::Vorne, LinkWay::Serial, context, ui, baseName);
}

DownloadOutcome DownloadVorneNetwork(DownloadContext& context, DownloadUi& ui, char* baseName) {
    return Download(UpsFamily::Vorne, LinkWay::Network, context, ui, baseName);
}

DownloadProcedure ProcedureFor(UpsFamily family, LinkWay way) {
    return EntryFor(family, way).procedure;
}

const char* ProcedureName(UpsFamily family, LinkWay way) {
    return EntryFor(family, way).name;
}

const FamilyFiles& FilesOf(UpsFamily family) {
    return family == UpsFamily::Kazur ? KazurFiles : VorneFiles;
}

}  // namespace ondravel
