/*
 * Gathers a VORNE UPS's identification and history records in slots of RecordBuffer and writes
 * them to the file in one go. RunVorneHistory asks for the identification first, then for records,
 * each of which names its own slot. A failed exchange returns before AppendRecords, so an
 * incomplete run adds nothing to the file.
 */
#include "vorne/VorneHistory.h"

#include <cstdio>
#include <cstring>

#include "download/DownloadContext.h"
#include "download/Progress.h"
#include "vorne/AppendRecords.h"
#include "vorne/VorneFiles.h"
#include "vorne/VorneHistoryExchange.h"

namespace ondravel {

namespace {

const char* const HistoryCaption = "History records downloading";
const char* const HistoryStepText = "Please wait ...  history records downloading";

// Identification numbers above this carry an offset of 3000 (taken off once).
constexpr unsigned IdentOffset = 3000;

// A slot index is one answer byte: every slot it can name, with its 104 bytes, lies inside the buffer.
static_assert(255 * RecordSlotSize + VorneStoredAnswerSize <= RecordBufferSize,
              "the slot of any answer lies inside RecordBuffer");

// Writes index 103 of `answer`, so the caller's array needs VorneStoredAnswerSize bytes, one more
// than an exchange fills.
void StoreAnswer(DownloadContext& context, int slot, uint8_t* answer) {
    answer[VorneAnswerSize] = 0x20;
    std::memcpy(context.RecordBuffer + slot * RecordSlotSize, answer, VorneStoredAnswerSize);
}

}  // namespace

bool WantsExtendedIdent(const uint8_t* identAnswer) {
    // Low byte first: 0xC6, 0x0B is 3014, which becomes 14; its last digit 4 asks for the extended
    // identification.
    unsigned number = identAnswer[2] | (identAnswer[3] << 8);
    if (number > IdentOffset) {
        number -= IdentOffset;
    }
    return number % 10 >= 4;
}

void SetVorneOutputName(DownloadContext& context, const char* baseName, const char* extension) {
    std::snprintf(context.OutputFileName, sizeof(context.OutputFileName), "%s%s", baseName, extension);
}

bool RunVorneHistory(DownloadContext& context, Progress& progress, VorneHistoryExchange& link,
                     const char* baseName) {
    // A slot that no answer names reaches the file as zeros instead of what the buffer held
    // before.
    std::memset(context.RecordBuffer, 0, VorneHistorySlots * RecordSlotSize);
    SetVorneOutputName(context, baseName, HistoryExtension);
    progress.Open(HistoryCaption, VorneHistorySlots);

    uint8_t answer[VorneStoredAnswerSize] = {};
    if (!link.Exchange(VorneIdentRequest, answer)) {
        return false;
    }
    // The extended answer overwrites the first one, so the identification slot holds whichever
    // came last.
    if (WantsExtendedIdent(answer) && !link.Exchange(VorneExtendedIdentRequest, answer)) {
        return false;
    }
    StoreAnswer(context, VorneIdentSlot, answer);

    // The first record answer's slot index also says how many more records follow.
    if (!link.Exchange(VorneHistoryRequest, answer)) {
        return false;
    }
    // Fixed before the loop, because each exchange overwrites `answer`. A first slot index of 5
    // means 6 further requests, 7 records in all.
    const int further = answer[11] + 1;
    StoreAnswer(context, answer[11], answer);
    progress.Step(HistoryStepText);
    for (int i = 0; i < further; ++i) {
        if (!link.Exchange(VorneHistoryRequest, answer)) {
            return false;
        }
        StoreAnswer(context, answer[11], answer);
        progress.Step(HistoryStepText);
    }

    // Writes all 122 slots at 104 bytes each, 12688 bytes, however many records came.
    if (AppendRecords(context, VorneHistorySlots, VorneStoredAnswerSize) != 0) {
        return false;
    }
    progress.Release();
    return true;
}

}  // namespace ondravel
