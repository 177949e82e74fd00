// The new memory protocol: each block asked for by its number, its answer checked by its sum. It
// never closes the link: after a failure the old protocol runs on the same open link.

#include <cstring>

#include "link/AnswerCompletion.h"
#include "link/Frames.h"
#include "link/NetworkExchange.h"
#include "link/NetworkPortParameter.h"
#include "link/SerialPortParameter.h"
#include "vorne/VorneMemoryCommon.h"
#include "vorne/VorneMemoryDump.h"

namespace {

// A UPS without the new protocol answers a block request with this one byte; the read need not wait
// for the line to fall quiet after it.
ShortAnswerForm Refusal() {
    return ShortAnswerForm::SingleByte(MemoryAcknowledge);
}

int Fail(DownloadUi& ui, const char* text) {
    ShowMemoryError(ui, text);
    return 1;
}

}  // namespace

int MemoryDumpNewSerial(SerialPortParameter& link, DownloadContext& context, DownloadUi& ui,
                        Progress& progress) {
    uint8_t request[OldRequestSize] = {};
    uint8_t answer[MemoryAnswerBufferSize];
    for (int block = 0; block < MemoryBlocks; ++block) {
        BuildMemoryBlockRequest(request, block);
        if (!link.FreeBuffer()) {
            return Fail(ui, "Error in FreeBufferNew serial port");
        }
        if (!link.WriteBuffer(request, NewBlockRequestSize)) {
            return Fail(ui, "Error in WriteBufferNew serial port");
        }
        std::memset(answer, 0, sizeof(answer));
        int count = 0;
        if (!link.ReadBuffer(answer, &count, NewBlockAnswerSize, 1, CheckNone, Refusal())) {
            return Fail(ui, "Error in ReadBufferNew serial port");
        }
        if (const char* refusal = JudgeNewBlockAnswer(answer, count)) {
            return Fail(ui, refusal);
        }
        StoreMemoryBlock(context, progress, block, answer);
        PauseBetweenSerialBlocks(context);
    }
    return WriteMemoryDump(context) ? 0 : MemoryNotWritten;
}

int MemoryDumpNewNetwork(NetworkPortParameter& link, DownloadContext& context, DownloadUi& ui,
                         Progress& progress) {
    uint8_t request[NewBlockRequestSize];
    uint8_t answer[MemoryAnswerBufferSize];
    for (int block = 0; block < MemoryBlocks; ++block) {
        BuildMemoryBlockRequest(request, block);
        link.Send(request, NewBlockRequestSize);
        std::memset(answer, 0, sizeof(answer));
        int count = 0;
        // The serial read's length test (the block or the one-byte refusal); the sum is judged below.
        if (ReceiveCheckedAnswer(link, answer, &count, NewBlockAnswerSize, 1, CheckNone, Refusal()) != 0) {
            return Fail(ui, "Error in Network connection");
        }
        if (const char* refusal = JudgeNewBlockAnswer(answer, count)) {
            return Fail(ui, refusal);
        }
        StoreMemoryBlock(context, progress, block, answer);
    }
    return WriteMemoryDump(context) ? 0 : MemoryNotWritten;
}
