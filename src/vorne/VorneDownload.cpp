#include "vorne/VorneDownload.h"

#include "download/DownloadUi.h"
#include "download/FileNaming.h"
#include "download/Progress.h"
#include "vorne/VorneFiles.h"
#include "vorne/VorneHistory.h"
#include "vorne/VorneHistoryExchange.h"
#include "vorne/VorneLinkRules.h"
#include "vorne/VorneMemoryDump.h"
#include "vorne/VorneMemoryStep.h"

namespace ondravel {

namespace {

constexpr int VorneSpeedIndex = 1;  // 9600 baud

// The VORNE name takes no serial number: the marker becomes "QTV".
void ComposeVorneName(char* baseName) {
    const uint8_t noIdent[IdentRecordSize] = {};
    ComposeFileName(baseName, noIdent, VorneFiles);
}

// The memory step's result: all blocks in the file, or errors.
const char* SummaryText(MemoryDumpResult memory) {
    return memory != MemoryDumpResult::Written ? "Errors in records donwloaded!" : "All records donwloaded!";
}

DownloadOutcome OutcomeOf(MemoryDumpResult memory) {
    return memory != MemoryDumpResult::Written ? DownloadOutcome::Failed : DownloadOutcome::Completed;
}

// A file not written whole ends the download at once: its window goes, then the box names the file.
void ShowWriteFailure(const DownloadContext& context, DownloadUi& ui, Progress& progress) {
    progress.Release();
    ui.ShowMessageBox(context.WriteFailure.c_str(), DownloadCaption, MessageIcon::Error);
}

}  // namespace

SerialOpening VorneSerialOpening() {
    return SerialOpening::AtSpeed(VorneSpeedIndex);
}

DownloadOutcome DownloadVorne(DownloadContext& context, DownloadUi& ui, char* baseName, Link& link) {
    const VorneLinkRules& rules = VorneRulesFor(link.Way());
    if (!OpenLinkOrShow(link, ui, rules.openFailureText)) {
        return DownloadOutcome::LinkNotOpened;
    }
    ComposeVorneName(baseName);

    Progress progress(ui);
    if (context.Choices.DataVorne) {
        VorneHistoryExchange exchange(link, ui, progress);
        if (!RunVorneHistory(context, progress, exchange, baseName)) {
            if (!context.WriteFailure.empty()) {
                ShowWriteFailure(context, ui, progress);
            }
            link.Close();
            progress.Release();
            return DownloadOutcome::Failed;
        }
    }
    MemoryDumpResult memory = MemoryDumpResult::Written;
    if (context.Choices.MemoryVorne) {
        memory = RunVorneMemoryStep(
            context, progress, baseName, [&] { return MemoryDumpNew(link, context, ui, progress); },
            [&] { return MemoryDumpOld(link, context, ui, progress); });
    }
    // A memory operation that failed may have closed the link already; finishing it again does nothing.
    if (rules.finishesBeforeSummary) {
        link.Finish();
    }
    // Success is reported only once the files are on the disk itself.
    if (memory == MemoryDumpResult::Written && !context.SyncFilesWritten()) {
        memory = MemoryDumpResult::NotWritten;
    }
    if (memory == MemoryDumpResult::NotWritten) {
        ShowWriteFailure(context, ui, progress);
    } else {
        const bool error = memory != MemoryDumpResult::Written && rules.errorSummaryIcon;
        ui.ShowMessageBox(SummaryText(memory), DownloadCaption,
                          error ? MessageIcon::Error : MessageIcon::Information);
    }
    if (!rules.finishesBeforeSummary) {
        link.Finish();
    }
    return OutcomeOf(memory);
}

}  // namespace ondravel
