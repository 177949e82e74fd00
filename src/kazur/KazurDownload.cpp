#include "kazur/KazurDownload.h"

#include "download/DownloadUi.h"
#include "download/Progress.h"
#include "kazur/KazurExchange.h"
#include "kazur/KazurRecords.h"

namespace ondravel {

namespace {

const char* const AllRecordsText = "All records donwloaded!";

}  // namespace

SerialOpening KazurSerialOpening(const LinkTarget& target) {
    return SerialOpening::Negotiated(target.MaxSpeed);
}

DownloadOutcome DownloadKazur(DownloadContext& context, DownloadUi& ui, char* baseName, Link& link) {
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

}  // namespace ondravel
