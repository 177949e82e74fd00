#include "vorne/VorneDownload.h"

#include <string>

#include "app/DownloadUi.h"
#include "app/FileNaming.h"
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

// What the history and memory steps left behind for the summary.
struct VorneRun {
    int result = 0;
    bool writeFailed = false;
    bool Errors() const { return result != 0 || writeFailed; }
};

// The VORNE name takes no serial number: the marker becomes "QTV".
void ComposeVorneName(char* baseName) {
    const uint8_t noIdent[IdentRecordSize] = {};
    ComposeFileName(baseName, noIdent, false);
}

// A history that reached RecordBuffer but not its file leaves the summary with errors.
void NoteHistoryWrite(VorneRun& run, int writeResult) {
    if (writeResult != 0) {
        run.writeFailed = true;
    }
}

const char* SummaryText(const VorneRun& run) {
    return run.Errors() ? "Errors in records donwloaded!" : "All records donwloaded!";
}

DownloadOutcome OutcomeOf(const VorneRun& run) {
    return run.Errors() ? DownloadOutcome::Failed : DownloadOutcome::Completed;
}

}  // namespace

DownloadOutcome DownloadVorneSerial(DownloadContext& context, DownloadUi& ui, char* baseName) {
    SerialPortParameter link;
    std::string traceLine;
    if (!SerialLinkFromChoices(context.Choices, ui, &link, &traceLine) ||
        !CheckBaseNameFits(baseName, ui, false)) {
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
    VorneRun run;
    if (context.Choices.HistoryVorne) {
        SerialHistoryLink exchange(link, ui);
        int writeResult = 0;
        if (!RunVorneHistory(context, progress, exchange, baseName, &writeResult)) {
            link.Close();
            progress.Release();
            return DownloadOutcome::Failed;
        }
        NoteHistoryWrite(run, writeResult);
    }
    if (context.Choices.MemoryVorne) {
        run.result = RunVorneMemoryStep(
            context, progress, baseName, [&] { return MemoryDumpNewSerial(link, context, ui, progress); },
            [&] { return MemoryDumpOldSerial(link, context, ui, progress); }, &run.writeFailed);
    }
    ui.MessageBox(SummaryText(run), DownloadCaption,
                  run.Errors() ? MessageIcon::Error : MessageIcon::Information);
    // A memory operation that failed may have closed the port already.
    if (link.PortHandle >= 0) {
        link.Close();
    }
    return OutcomeOf(run);
}

DownloadOutcome DownloadVorneNetwork(DownloadContext& context, DownloadUi& ui, char* baseName) {
    NetworkPortParameter link;
    if (!NetworkLinkFromChoices(context.Choices, ui, &link) || !CheckBaseNameFits(baseName, ui, false)) {
        return DownloadOutcome::BadInput;
    }
    AttachToDownload(&link, context);
    // The link traces why it could not start or connect; the user gets no box.
    if (!StartNetworkLink(&link, context.ReceiveLimitMs)) {
        return DownloadOutcome::LinkNotOpened;
    }
    ComposeVorneName(baseName);

    Progress progress(ui);
    VorneRun run;
    if (context.Choices.HistoryVorne) {
        NetworkHistoryLink exchange(link, ui, progress);
        int writeResult = 0;
        if (!RunVorneHistory(context, progress, exchange, baseName, &writeResult)) {
            link.Close();
            link.Cleanup();
            return DownloadOutcome::Failed;
        }
        NoteHistoryWrite(run, writeResult);
    }
    if (context.Choices.MemoryVorne) {
        run.result = RunVorneMemoryStep(
            context, progress, baseName, [&] { return MemoryDumpNewNetwork(link, context, ui, progress); },
            [&] { return MemoryDumpOldNetwork(link, context, ui, progress); }, &run.writeFailed);
    }
    // A memory operation that failed may have closed the connection already.
    if (link.Socket >= 0) {
        link.Close();
    }
    // Over the network both summaries carry the information icon.
    ui.MessageBox(SummaryText(run), DownloadCaption, MessageIcon::Information);
    link.Cleanup();
    return OutcomeOf(run);
}
