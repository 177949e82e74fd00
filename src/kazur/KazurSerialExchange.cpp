/*
 * Carries one request and its answer over the serial port, leaving the answer and its length, or
 * an error text, in the inherited members.
 */
#include "kazur/KazurSerialExchange.h"

#include <cstring>

#include "app/Progress.h"
#include "link/Frames.h"
#include "link/SerialPortParameter.h"

namespace {
const char* const FreeBufferErrorText = "Error in FreeBuffer serial port";
const char* const WriteBufferErrorText = "Error in WriteBuffer serial port";
const char* const ReadBufferErrorText = "Error in ReadBuffer serial port";
}  // namespace

KazurSerialExchange::KazurSerialExchange(SerialPortParameter& link)
    : KazurExchange(ReadBufferErrorText), link_(link) {}

bool KazurSerialExchange::Exchange(const uint8_t* request, int length, int expected, int alternative) {
    // Cleared before the first step that can fail, so the previous exchange's answer does not
    // outlive a failed one.
    std::memset(answer_, 0, sizeof(answer_));
    count_ = 0;
    if (!link_.FreeBuffer()) {
        error_ = FreeBufferErrorText;
        return false;
    }
    if (!link_.WriteBuffer(request, static_cast<unsigned>(length))) {
        error_ = WriteBufferErrorText;
        return false;
    }
    // Counted in a local first: count_ stays 0 unless ReadBuffer succeeds, whatever it stored
    // before failing.
    int count = 0;
    if (!link_.ReadBuffer(answer_, &count, expected, alternative, CheckKazur)) {
        error_ = ReadBufferErrorText;
        return false;
    }
    count_ = count;
    return true;
}

void KazurSerialExchange::RestartDataBar(Progress& progress, const char* text, int maximum) {
    progress.Reset(text, maximum);
}
