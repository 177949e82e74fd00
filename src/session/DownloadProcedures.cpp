/*
 * Turns a family and a way into a running download. A table leads to one of four thin functions,
 * and each passes its way on to Kazur or Vorne. These get their link from ThroughTheDoor, which
 * reads the target, stop request and receive limit from the context, and then run the family's
 * download on it. A null link becomes BadInput, so the context must carry its link target before a
 * procedure is called.
 */
#include "session/DownloadProcedures.h"

#include <memory>

#include "base/Format.h"
#include "download/DownloadEnvironment.h"
#include "download/DownloadUi.h"
#include "download/FileNaming.h"
#include "download/OutputFolder.h"
#include "kazur/KazurDownload.h"
#include "kazur/KazurFiles.h"
#include "link/LinkChoices.h"
#include "vorne/VorneDownload.h"
#include "vorne/VorneFiles.h"

namespace ondravel {

const char* const NameTooLongText = "File name too long: %s";

bool CheckLinkTarget(const LinkTarget& target, LinkWay way, DownloadUi& ui) {
    // The way comes from the caller and not from the target, so it is set on a copy and the target
    // passed in stays as it was.
    LinkTarget asked = target;
    asked.Way = way;
    const char* caption = nullptr;
    const std::string refusal = RefusedLinkText(asked, &caption);
    if (refusal.empty()) {
        return true;
    }
    ui.ShowMessageBox(refusal.c_str(), caption, MessageIcon::Error);
    return false;
}

namespace {

// False, after its box, when the stamped base name leaves no room in the output file name for the
// serial number (or "QTV") and an extension.
bool CheckBaseNameFits(const char* baseName, const FamilyFiles& files, DownloadUi& ui) {
    if (BaseNameFits(baseName, files)) {
        return true;
    }
    ui.ShowMessageBox(Format(NameTooLongText, baseName).c_str(), DownloadCaption, MessageIcon::Error);
    return false;
}

// The door: the checks in their order, each with its box; then the link of `way`, made on the
// download's wiring but not opened. Null when a check refused the download.
std::unique_ptr<Link> ThroughTheDoor(const FamilyFiles& files, LinkWay way, const SerialOpening& opening,
                                     DownloadContext& context, DownloadUi& ui, const char* baseName) {
    // The || stops at the first refusal, so a later check neither runs nor shows its box once an
    // earlier one has refused.
    if (!CheckLinkTarget(context.Link, way, ui) || !CheckBaseNameFits(baseName, files, ui) ||
        !CheckOutputFolder(baseName, ui, context.TraceSink())) {
        return nullptr;
    }
    // The wiring carries addresses taken from the context, among them its byte counter, so the
    // context has to outlive the link.
    const LinkWiring wiring{&context.TraceSink(), &context.Environment().Link(), &context.ReceivedBytes,
                            context.Cancel};
    return MakeLink(wiring, way, context.Link, opening, context.SerialPortQuietUntil, context.ReceiveLimitMs);
}

DownloadOutcome Kazur(LinkWay way, DownloadContext& context, DownloadUi& ui, char* baseName) {
    // The link is owned here and lent to the download by reference; it is destroyed on return,
    // whatever the outcome.
    const std::unique_ptr<Link> link =
        ThroughTheDoor(KazurFiles, way, KazurSerialOpening(context.Link), context, ui, baseName);
    return link != nullptr ? DownloadKazur(context, ui, baseName, *link) : DownloadOutcome::BadInput;
}

DownloadOutcome Vorne(LinkWay way, DownloadContext& context, DownloadUi& ui, char* baseName) {
    const std::unique_ptr<Link> link =
        ThroughTheDoor(VorneFiles, way, VorneSerialOpening(), context, ui, baseName);
    return link != nullptr ? DownloadVorne(context, ui, baseName, *link) : DownloadOutcome::BadInput;
}

// Each procedure with its name, indexed by family and way.
struct ProcedureEntry {
    DownloadProcedure procedure;
    const char* name;
};

// Row 0 is Kazur and row 1 Vorne; column 0 is serial and column 1 network. EntryFor relies on this
// order: Vorne over Network reads Procedures[1][1], which is DownloadVorneNetwork. Swapping
// entries here without changing EntryFor would start the wrong download.
constexpr ProcedureEntry Procedures[2][2] = {
    {{&DownloadKazurSerial, "DownloadKazurSerial"}, {&DownloadKazurNetwork, "DownloadKazurNetwork"}},
    {{&DownloadVorneSerial, "DownloadVorneSerial"}, {&DownloadVorneNetwork, "DownloadVorneNetwork"}},
};

const ProcedureEntry& EntryFor(UpsFamily family, LinkWay way) {
    return Procedures[family == UpsFamily::Kazur ? 0 : 1][way == LinkWay::Serial ? 0 : 1];
}

}  // namespace

DownloadOutcome DownloadKazurSerial(DownloadContext& context, DownloadUi& ui, char* baseName) {
    return Kazur(LinkWay::Serial, context, ui, baseName);
}

DownloadOutcome DownloadKazurNetwork(DownloadContext& context, DownloadUi& ui, char* baseName) {
    return Kazur(LinkWay::Network, context, ui, baseName);
}

DownloadOutcome DownloadVorneSerial(DownloadContext& context, DownloadUi& ui, char* baseName) {
    return Vorne(LinkWay::Serial, context, ui, baseName);
}

DownloadOutcome DownloadVorneNetwork(DownloadContext& context, DownloadUi& ui, char* baseName) {
    return Vorne(LinkWay::Network, context, ui, baseName);
}

DownloadProcedure ProcedureFor(UpsFamily family, LinkWay way) {
    return EntryFor(family, way).procedure;
}

const char* ProcedureName(UpsFamily family, LinkWay way) {
    return EntryFor(family, way).name;
}

// These are the same tables that Kazur and Vorne hand to the door, so the search for existing
// files and the name length check work from one set of extensions.
const FamilyFiles& FilesOf(UpsFamily family) {
    return family == UpsFamily::Kazur ? KazurFiles : VorneFiles;
}

}  // namespace ondravel
