#include "vorne/VorneDownload.h"

#include <string>

#include "app/DownloadUi.h"
#include "app/FileNaming.h"
#include "app/OutputFolder.h"
#include "app/Progress.h"
#include "app/Trace.h"
#include "link/LinkChoices.h"
#include "link/NetworkPortParameter.h"
#include "link/SerialPortParameter.h"
#include "vorne/VorneHistoryLinks.h"
#include "vorne/VorneMemoryDump.h"
#include "vorne/VorneMemoryStep.h"

namespace {

constexpr int VorneSpeedIndex = 1;  // 9600 baud

// The VORNE name takes no serial number: the marker becomes "QTV".
void ComposeVorneName(char* baseName) {
    const uint8_t noIdent[IdentRecordSize] = {};
    ComposeFileName(baseName, noIdent, false);
}

// The memory step's result: 0 all blocks in the file, anything else errors.
const char* SummaryText(int memoryResult) {
    return memoryResult != 0 ? "Errors in records donwloaded!" : "All records donwloaded!";
}

DownloadOutcome OutcomeOf(int memoryResult) {
    return memoryResult != 0 ? DownloadOutcome::Failed : DownloadOutcome::Completed;
}

// A file not written whole ends the download at once: its window goes, then the box names the file.
void ShowWriteFailure(const DownloadContext& context, DownloadUi& ui, Progress& progress) {
    progress.Release();
    ui.MessageBox(context.WriteFailure.c_str(), DownloadCaption, MessageIcon::Error);
}

}  // namespace

DownloadOutcome DownloadVorneSerial(DownloadContext& context, DownloadUi& ui, char* baseName) {
    SerialPortParameter link;
    std::string traceLine;
    if (!SerialLinkFromChoices(context.Choices, ui, &link, &traceLine) ||
        !CheckBaseNameFits(baseName, ui, false) || !CheckOutputFolder(baseName, ui, context.TraceSink())) {
        return DownloadOutcome::BadInput;
    }
    AttachToDownload(&link, context);
    context.TraceSink().Text(traceLine.c_str());
    if (!link.Open(VorneSpeedIndex)) {
        ui.MessageBox(CannotOpenSerialText, DownloadCaption, MessageIcon::Error);
        return DownloadOutcome::LinkNotOpened;
    }
    ComposeVorneName(baseName);

    Progress progress(ui);
    if (context.Choices.HistoryVorne) {
        SerialHistoryLink exchange(link, ui);
        if (!RunVorneHistory(context, progress, exchange, baseName)) {
            if (!context.WriteFailure.empty()) {
                ShowWriteFailure(context, ui, progress);
            }
            link.Close();
            progress.Release();
            return DownloadOutcome::Failed;
        }
    }
    int memory = 0;
    if (context.Choices.MemoryVorne) {
        memory = RunVorneMemoryStep(
            context, progress, baseName, [&] { return MemoryDumpNewSerial(link, context, ui, progress); },
            [&] { return MemoryDumpOldSerial(link, context, ui, progress); });
    }
    // Success is reported only once the files are on the disk itself.
    if (memory == 0 && !context.SyncFilesWritten()) {
        memory = MemoryNotWritten;
    }
    if (memory == MemoryNotWritten) {
        ShowWriteFailure(context, ui, progress);
    } else {
        ui.MessageBox(SummaryText(memory), DownloadCaption,
                      memory != 0 ? MessageIcon::Error : MessageIcon::Information);
    }
    // A memory operation that failed may have closed the port already.
    if (link.PortHandle >= 0) {
        link.Close();
    }
    return OutcomeOf(memory);
}

DownloadOutcome DownloadVorneNetwork(DownloadContext& context, DownloadUi& ui, char* baseName) {
    NetworkPortParameter link;
    if (!NetworkLinkFromChoices(context.Choices, ui, &link) || !CheckBaseNameFits(baseName, ui, false) ||
        !CheckOutputFolder(baseName, ui, context.TraceSink())) {
        return DownloadOutcome::BadInput;
    }
    AttachToDownload(&link, context);
    // The link traces why it could not start or connect; the user gets no box.
    if (!StartNetworkLink(&link, context.ReceiveLimitMs)) {
        return DownloadOutcome::LinkNotOpened;
    }
    ComposeVorneName(baseName);

    Progress progress(ui);
    if (context.Choices.HistoryVorne) {
        NetworkHistoryLink exchange(link, ui, progress);
        if (!RunVorneHistory(context, progress, exchange, baseName)) {
            if (!context.WriteFailure.empty()) {
                ShowWriteFailure(context, ui, progress);
            }
            link.Close();
            link.Cleanup();
            return DownloadOutcome::Failed;
        }
    }
    int memory = 0;
    if (context.Choices.MemoryVorne) {
        memory = RunVorneMemoryStep(
            context, progress, baseName, [&] { return MemoryDumpNewNetwork(link, context, ui, progress); },
            [&] { return MemoryDumpOldNetwork(link, context, ui, progress); });
    }
    // A memory operation that failed may have closed the connection already.
    if (link.Socket >= 0) {
        link.Close();
    }
    // Success is reported only once the files are on the disk itself.
    if (memory == 0 && !context.SyncFilesWritten()) {
        memory = MemoryNotWritten;
    }
    if (memory == MemoryNotWritten) {
        ShowWriteFailure(context, ui, progress);
    } else {
        // Over the network both summaries carry the information icon.
        ui.MessageBox(SummaryText(memory), DownloadCaption, MessageIcon::Information);
    }
    link.Cleanup();
    return OutcomeOf(memory);
}
