#include "vorne/VorneHistoryLinks.h"

#include <cstring>

#include "app/DownloadUi.h"
#include "app/Progress.h"
#include "app/Trace.h"
#include "link/Frames.h"
#include "link/NetworkExchange.h"
#include "link/NetworkPortParameter.h"
#include "link/SerialPortParameter.h"

namespace {

// The UPS's short answer length, which the serial read accepts besides the full block.
constexpr int ShortAnswerSize = 12;

void ShowError(DownloadUi& ui, const char* text) {
    ui.MessageBox(text, DownloadCaption, MessageIcon::Error);
}

}  // namespace

bool SerialHistoryLink::Exchange(uint8_t request, uint8_t* answer) {
    // Cleared so that a check never reads bytes of an earlier answer.
    std::memset(answer, 0, VorneAnswerSize);
    if (!link_.FreeBuffer()) {
        ShowError(ui_, "Error in FreeBuffer serial port");
        return false;
    }
    // WriteBuffer's failure trace shows six bytes of the request.
    const uint8_t bytes[6] = {request};
    if (!link_.WriteBuffer(bytes, 1)) {
        ShowError(ui_, "Error in WriteBuffer serial port");
        return false;
    }
    int count = 0;
    if (!link_.ReadBuffer(answer, &count, VorneAnswerSize, ShortAnswerSize, CheckVorneBlock)) {
        ShowError(ui_, "Error in ReadBuffer serial port");
        return false;
    }
    if (count != VorneAnswerSize) {
        // A short answer carries no record, and its block sum cannot be verified.
        link_.Tracer->Format("Serial Error: Number of readed byte %u [%u]", static_cast<unsigned>(count),
                             static_cast<unsigned>(VorneAnswerSize));
        ShowError(ui_, "Error in ReadBuffer serial port");
        return false;
    }
    return true;
}

bool NetworkHistoryLink::Exchange(uint8_t request, uint8_t* answer) {
    uint8_t received[NetworkBufferSize] = {};
    link_.Send(&request, 1);
    int count = 0;
    // The serial link's tests: the short answer passes the read but carries no record.
    if (ReceiveCheckedAnswer(link_, received, &count, VorneAnswerSize, ShortAnswerSize, CheckVorneBlock) !=
            0 ||
        count != VorneAnswerSize) {
        if (count != 0) {
            link_.Tracer->Format("Network Error: Number of readed byte %u [%u]", static_cast<unsigned>(count),
                                 static_cast<unsigned>(VorneAnswerSize));
        }
        progress_.Release();
        ShowError(ui_, "Error in Network connection");
        return false;
    }
    std::memcpy(answer, received, VorneAnswerSize);
    return true;
}
