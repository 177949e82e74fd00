#include "kazur/KazurDownload.h"

#include "app/DownloadUi.h"
#include "app/OutputFolder.h"
#include "app/Progress.h"
#include "kazur/KazurExchange.h"
#include "kazur/KazurRecords.h"
#include "link/LinkChoices.h"
#include "link/SerialLink.h"

namespace ondravel {

namespace {

const char* const AllRecordsText = "All records donwloaded!";

DownloadOutcome DownloadKazurOver(LinkWay way, DownloadContext& context, DownloadUi& ui, char* baseName) {
    // The speed is agreed with the UPS, and only a download that went through asks it back to 1200 baud.
    const SerialOpening opening = SerialOpening::Negotiated(context.Link.MaxSpeed);
    const std::unique_ptr<Link> link = LinkFromTarget(context, ui, way, opening);
    return link != nullptr ? DownloadKazur(context, ui, baseName, *link) : DownloadOutcome::BadInput;
}

}  // namespace

DownloadOutcome DownloadKazur(DownloadContext& context, DownloadUi& ui, char* baseName, Link& link) {
    if (!CheckBaseNameFits(baseName, ui) || !CheckOutputFolder(baseName, ui, context.TraceSink())) {
        return DownloadOutcome::BadInput;
    }
    const KazurLinkRules& rules = KazurRulesFor(link.Way());
    if (!OpenLinkOrShow(link, ui, rules.openFailureText)) {
        return DownloadOutcome::LinkNotOpened;
    }
    Progress progress(ui);
    KazurExchange exchange(link);
    KazurRecords records(context, progress, exchange);
    if (!records.Run(baseName)) {
        ui.ShowMessageBox(exchange.ErrorText(), DownloadCaption, MessageIcon::Error);
        link.Close();
        progress.Release();
        return DownloadOutcome::Failed;
    }
    if (rules.finishesBeforeSummary) {
        link.Finish();
    }
    if (context.Choices.Config || !rules.summaryOnlyWithConfig) {
        ui.ShowMessageBox(AllRecordsText, DownloadCaption, MessageIcon::Information);
    }
    if (!rules.finishesBeforeSummary) {
        link.Finish();
    }
    return DownloadOutcome::Completed;
}

DownloadOutcome DownloadKazurSerial(DownloadContext& context, DownloadUi& ui, char* baseName) {
    return DownloadKazurOver(LinkWay::Serial, context, ui, baseName);
}

DownloadOutcome DownloadKazurNetwork(DownloadContext& context, DownloadUi& ui, char* baseName) {
    return DownloadKazurOver(LinkWay::Network, context, ui, baseName);
}

}  // namespace ondravel
