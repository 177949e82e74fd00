/*
 * Builds the requests of both memory protocols and judges, stores and writes the blocks they
 * bring. A dump loop exchanges one request per block, stores the first 128 answer bytes in that
 * block's slot and writes the file only after the last. Both protocols fill the same slots of the
 * context's record buffer, so a second dump overwrites what a failed first one left.
 */
#include "vorne/VorneMemoryDump.h"

#include <cstring>

#include "download/DownloadContext.h"
#include "download/DownloadEnvironment.h"
#include "download/DownloadUi.h"
#include "download/Progress.h"
#include "link/LinkEnvironment.h"
#include "vorne/AppendRecords.h"
#include "vorne/VorneLinkRules.h"
#include "vorne/VorneMemoryCommon.h"

namespace ondravel {

// Indexed by slot: the addresses have gaps (0xE780 is followed by 0xF600), so they cannot be
// computed from the block number.
const uint32_t MemoryAddressTable[MemoryBlocks] = {
    0xE100,   0xE180,   0xE200,   0xE280,   0xE300,   0xE380,   0xE400,   0xE480, 0xE500,
    0xE580,   0xE600,   0xE680,   0xE700,   0xE780,   0xF600,   0xF680,   0xF700, 0xF780,
    0xF800,   0xF880,   0xF900,   0xF980,   0xFA00,   0xFA80,   0xFD00,   0xFD80, 0x3F0000,
    0x3F0080, 0x3F1D00, 0x3F1D80, 0x3F1E00, 0x3F1E80, 0x3F1F00, 0x3F1F80,
};

const char* const MemoryProgressText = "Please wait ...  memory records downloading";
const uint8_t OpeningRequest[OpeningRequestSize] = {0xB0, 0xFE, 0x00, 0x01, 0xAF};
const uint8_t ClosingRequest[OldRequestSize] = {0x58};

void BuildMemoryBlockRequest(uint8_t* request, int block) {
    request[0] = 0xB0;
    request[1] = 0x72;
    request[2] = static_cast<uint8_t>(block);
    request[3] = 0x00;
    // Low byte of the sum of the first four: block 33 gives 0xB0 + 0x72 + 0x21 = 0x143, sent as
    // 0x43.
    request[4] = static_cast<uint8_t>(request[0] + request[1] + request[2] + request[3]);
}

void BuildAddressReadRequest(uint8_t* request, uint32_t address) {
    std::memset(request, 0, OldRequestSize);
    request[0] = 0x57;
    for (int i = 0; i < 4; ++i) {
        // Low byte first: 0x3F1D00 goes out as 00 1D 3F 00.
        request[1 + i] = static_cast<uint8_t>(address >> (8 * i));
    }
}

bool MemoryBlockSumHolds(const uint8_t* answer) {
    // Cannot wrap: 128 bytes of 0xFF add up to 32640.
    uint16_t sum = 0;
    for (int i = 0; i < MemoryBlockSize; ++i) {
        sum = static_cast<uint16_t>(sum + answer[i]);
    }
    const uint16_t stored = static_cast<uint16_t>(answer[128] | (answer[129] << 8));
    return sum == stored;
}

const char* JudgeNewBlockAnswer(const uint8_t* answer, int count) {
    // Tested before the length, or a refusal would be reported as a checksum error.
    if (count == 1 && answer[0] == MemoryAcknowledge) {
        return "UPS not respond";
    }
    // A shorter answer leaves the sum unverifiable: part of the block would be stale bytes. Bytes
    // past the sum (a longer network reception) are not part of the block and are not judged.
    if (count < NewBlockAnswerSize || !MemoryBlockSumHolds(answer)) {
        return "Error checksum of RAM bytes";
    }
    return nullptr;
}

void StoreMemoryBlock(DownloadContext& context, Progress& progress, int block, const uint8_t* data) {
    std::memcpy(context.RecordBuffer + block * RecordSlotSize, data, MemoryBlockSize);
    progress.Step(MemoryProgressText);
}

void PauseBetweenBlocks(const DownloadContext& context, const VorneLinkRules& rules) {
    if (rules.pausesBetweenBlocks) {
        context.Environment().Link().Time().Pause(context.SerialBlockPauseMs);
    }
}

bool WriteMemoryDump(DownloadContext& context) {
    return AppendRecords(context, MemoryBlocks, MemoryBlockSize) == 0;
}

void ShowMemoryError(DownloadUi& ui, const char* text) {
    ui.ShowMessageBox(text, DownloadCaption, MessageIcon::Error);
}

}  // namespace ondravel
