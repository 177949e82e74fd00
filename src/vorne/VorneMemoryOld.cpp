// The old memory protocol, a bracketed exchange: the opening request, 34 address reads, and the
// closing request, which is sent only once every block has been read and written to the file.

#include <cstring>

#include "app/Progress.h"
#include "link/Frames.h"
#include "link/NetworkExchange.h"
#include "link/NetworkPortParameter.h"
#include "link/SerialPortParameter.h"
#include "vorne/VorneMemoryCommon.h"
#include "vorne/VorneMemoryDump.h"

namespace {

// Purge and write of one request; null on success, else the box text of the failing step.
const char* SendOldSerial(SerialPortParameter& link, const uint8_t* request, int length) {
    if (!link.FreeBuffer()) {
        return "Error in FreeBufferOld serial port";
    }
    if (!link.WriteBuffer(request, static_cast<unsigned>(length))) {
        return "Error in WriteBufferOld serial port";
    }
    return nullptr;
}

void CloseAfterFailure(DownloadUi& ui, const char* text, SerialPortParameter& link, Progress& progress) {
    ShowMemoryError(ui, text);
    link.Close();
    progress.Release();
}

void CloseAfterFailure(DownloadUi& ui, const char* text, NetworkPortParameter& link, Progress& progress) {
    ShowMemoryError(ui, text);
    link.Close();
    link.Cleanup();
    progress.Release();
}

// The opening over the serial link; null when the UPS acknowledged it.
const char* OpenSerial(SerialPortParameter& link) {
    uint8_t request[OldRequestSize] = {};
    std::memcpy(request, OpeningRequest, OpeningRequestSize);
    if (const char* failure = SendOldSerial(link, request, OpeningRequestSize)) {
        return failure;
    }
    uint8_t answer[MemoryAnswerBufferSize] = {};
    int count = 0;
    // A 12-byte answer is no acknowledgement.
    if (!link.ReadBuffer(answer, &count, 1, SerialShortAnswerSize, CheckNone) || count != 1) {
        return "Error in ReadBufferOld serial port";
    }
    return answer[0] == MemoryAcknowledge ? nullptr : "UPS not respond";
}

}  // namespace

int MemoryDumpOldSerial(SerialPortParameter& link, DownloadContext& context, DownloadUi& ui,
                        Progress& progress) {
    if (const char* failure = OpenSerial(link)) {
        CloseAfterFailure(ui, failure, link, progress);
        return 1;
    }
    uint8_t request[OldRequestSize];
    uint8_t answer[MemoryAnswerBufferSize];
    for (int block = 0; block < MemoryBlocks; ++block) {
        BuildAddressReadRequest(request, MemoryAddressTable[block]);
        if (const char* failure = SendOldSerial(link, request, OldRequestSize)) {
            CloseAfterFailure(ui, failure, link, progress);
            return 1;
        }
        std::memset(answer, 0, sizeof(answer));
        int count = 0;
        // A 12-byte answer would fill the block mostly from bytes that never came: a failed read.
        if (!link.ReadBuffer(answer, &count, AddressReadAnswerSize, SerialShortAnswerSize, CheckNone) ||
            count != AddressReadAnswerSize) {
            return 1;
        }
        StoreMemoryBlock(context, progress, block, answer);
        PauseBetweenSerialBlocks(context);
    }
    // The closing request confirms blocks that are in the file; without them the download ends here.
    if (!WriteMemoryDump(context)) {
        return MemoryNotWritten;
    }
    if (const char* failure = SendOldSerial(link, ClosingRequest, OldRequestSize)) {
        // The blocks are already in the file: the dump stands.
        CloseAfterFailure(ui, failure, link, progress);
    }
    return 0;
}

int MemoryDumpOldNetwork(NetworkPortParameter& link, DownloadContext& context, DownloadUi& ui,
                         Progress& progress) {
    uint8_t answer[MemoryAnswerBufferSize] = {};
    int count = 0;
    link.Send(OpeningRequest, OpeningRequestSize);
    // As on the serial link, the first byte is the acknowledgement, and a 12-byte answer is none.
    if (ReceiveCheckedAnswer(link, answer, &count, 1, SerialShortAnswerSize, CheckNone) != 0 || count != 1) {
        CloseAfterFailure(ui, "Error in Network connection", link, progress);
        return 1;
    }
    if (answer[0] != MemoryAcknowledge) {
        CloseAfterFailure(ui, "UPS not respond", link, progress);
        return 1;
    }
    uint8_t request[OldRequestSize];
    for (int block = 0; block < MemoryBlocks; ++block) {
        BuildAddressReadRequest(request, MemoryAddressTable[block]);
        link.Send(request, OldRequestSize);
        std::memset(answer, 0, sizeof(answer));
        count = 0;
        // The serial read's test: the whole 129-byte answer, else a failed read.
        if (ReceiveCheckedAnswer(link, answer, &count, AddressReadAnswerSize, SerialShortAnswerSize,
                                 CheckNone) != 0 ||
            count != AddressReadAnswerSize) {
            return 1;
        }
        StoreMemoryBlock(context, progress, block, answer);
    }
    if (!WriteMemoryDump(context)) {
        return MemoryNotWritten;
    }
    link.Send(ClosingRequest, OldRequestSize);
    return 0;
}
