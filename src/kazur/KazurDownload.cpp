#include "kazur/KazurDownload.h"

#include "app/DownloadUi.h"
#include "app/OutputFolder.h"
#include "app/Progress.h"
#include "kazur/KazurExchange.h"
#include "kazur/KazurRecords.h"
#include "link/LinkChoices.h"
#include "link/NetworkLink.h"
#include "link/SerialLink.h"

namespace {

const char* const AllRecordsText = "All records donwloaded!";

}  // namespace

DownloadOutcome DownloadKazur(DownloadContext& context, DownloadUi& ui, char* baseName, Link& link) {
    if (!CheckBaseNameFits(baseName, ui) || !CheckOutputFolder(baseName, ui, context.TraceSink())) {
        return DownloadOutcome::BadInput;
    }
    const KazurLinkRules& rules = KazurRulesFor(link.Kind());
    if (!link.Open()) {
        if (rules.openFailureText != nullptr) {
            ui.ShowMessageBox(rules.openFailureText, DownloadCaption, MessageIcon::Error);
        }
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
    // The speed is agreed with the UPS, and only a download that went through asks it back to 1200 baud.
    SerialLink link(context, SerialOpening::Negotiated(context.Choices.MaxSpeed));
    if (!SerialLinkFromChoices(context.Choices, ui, &link)) {
        return DownloadOutcome::BadInput;
    }
    return DownloadKazur(context, ui, baseName, link);
}

DownloadOutcome DownloadKazurNetwork(DownloadContext& context, DownloadUi& ui, char* baseName) {
    NetworkLink link(context);
    if (!NetworkLinkFromChoices(context.Choices, ui, &link.Port())) {
        return DownloadOutcome::BadInput;
    }
    return DownloadKazur(context, ui, baseName, link);
}
