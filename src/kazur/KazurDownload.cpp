#include "kazur/KazurDownload.h"

#include <string>

#include "app/DownloadUi.h"
#include "app/OutputFolder.h"
#include "app/Progress.h"
#include "app/Trace.h"
#include "kazur/KazurNetworkExchange.h"
#include "kazur/KazurRecords.h"
#include "kazur/KazurSerialExchange.h"
#include "link/LinkChoices.h"
#include "link/NetworkPortParameter.h"
#include "link/SerialPortParameter.h"

namespace {

const char* const AllRecordsText = "All records donwloaded!";

}  // namespace

DownloadOutcome DownloadKazurSerial(DownloadContext& context, DownloadUi& ui, char* baseName) {
    SerialPortParameter link;
    std::string portLine;
    if (!SerialLinkFromChoices(context.Choices, ui, &link, &portLine) || !CheckBaseNameFits(baseName, ui) ||
        !CheckOutputFolder(baseName, ui, context.TraceSink())) {
        return DownloadOutcome::BadInput;
    }
    AttachToDownload(&link, context);
    context.TraceSink().Text(portLine.c_str());
    if (!link.Connect(context.Choices.MaxSpeed)) {
        ui.MessageBox(CannotOpenSerialText, DownloadCaption, MessageIcon::Error);
        return DownloadOutcome::LinkNotOpened;
    }
    Progress progress(ui);
    KazurSerialExchange exchange(link);
    KazurRecords records(context, progress, exchange);
    if (!records.Run(baseName)) {
        ui.MessageBox(exchange.ErrorText(), DownloadCaption, MessageIcon::Error);
        link.Close();
        progress.Release();
        return DownloadOutcome::Failed;
    }
    if (context.Choices.Config) {
        ui.MessageBox(AllRecordsText, DownloadCaption, MessageIcon::Information);
    }
    // Only a download that went through asks the UPS back to 1200 baud.
    link.ResetSpeed();
    link.DropLateAnswer();  // so that the next user of the port does not read it
    link.Close();
    return DownloadOutcome::Completed;
}

DownloadOutcome DownloadKazurNetwork(DownloadContext& context, DownloadUi& ui, char* baseName) {
    NetworkPortParameter link;
    if (!NetworkLinkFromChoices(context.Choices, ui, &link) || !CheckBaseNameFits(baseName, ui) ||
        !CheckOutputFolder(baseName, ui, context.TraceSink())) {
        return DownloadOutcome::BadInput;
    }
    AttachToDownload(&link, context);
    // No box here: the caller tells the user that the adapter could not be reached.
    if (!StartNetworkLink(&link, context.ReceiveLimitMs)) {
        return DownloadOutcome::LinkNotOpened;
    }
    Progress progress(ui);
    KazurNetworkExchange exchange(link);
    KazurRecords records(context, progress, exchange);
    if (!records.Run(baseName)) {
        ui.MessageBox(exchange.ErrorText(), DownloadCaption, MessageIcon::Error);
        link.Close();
        progress.Release();
        return DownloadOutcome::Failed;
    }
    link.Close();
    ui.MessageBox(AllRecordsText, DownloadCaption, MessageIcon::Information);
    return DownloadOutcome::Completed;
}
