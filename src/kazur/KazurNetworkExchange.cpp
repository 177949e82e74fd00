#include "kazur/KazurNetworkExchange.h"

#include <cstring>

#include "app/Progress.h"
#include "link/Frames.h"
#include "link/NetworkExchange.h"

namespace {
const char* const NetworkErrorText = "Error in Network connection";
}  // namespace

KazurNetworkExchange::KazurNetworkExchange(NetworkPortParameter& link)
    : KazurExchange(NetworkErrorText), link_(link) {}

bool KazurNetworkExchange::Exchange(const uint8_t* request, int length, int expected, int alternative) {
    std::memset(answer_, 0, sizeof(answer_));
    count_ = 0;
    link_.Send(request, length);
    int count = 0;
    // An answer may come in several TCP segments; gathering them keeps a split block whole. The short
    // answer is a whole frame of its own, so it is not waited on for the adapter to fall quiet. The
    // gathered answer is held to the serial link's tests: a frame garbled or cut on the adapter's serial
    // side fails here as it would on a serial port.
    if (ReceiveCheckedAnswer(link_, answer_, &count, expected, alternative, CheckKazur,
                             ShortAnswerForm::KazurFrame(alternative)) != 0) {
        error_ = NetworkErrorText;
        return false;
    }
    count_ = count;
    return true;
}

void KazurNetworkExchange::RestartDataBar(Progress& progress, const char* text, int maximum) {
    progress.Reset(text, maximum);
    progress.Step(text);
}
