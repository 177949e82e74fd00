#include "AnswerLengths.h"

namespace ondravel {

namespace {

// Offsets in a KAZUR request frame (link/Frames.h): STX, address, two command letters, ...
constexpr int CommandAt = 3;
constexpr int ArgumentAt = 7;
constexpr int ShortAnswer = 12;  // a frame with no payload: a refusal, or a bare acknowledgement

bool IsCommand(const uint8_t* request, int length, const char* command) {
    return length > ArgumentAt && request[CommandAt] == command[0] && request[CommandAt + 1] == command[1];
}

int GwAnswerLength(uint8_t countChar) {
    switch (countChar) {
        case '2':
            return 27;
        case '8':
            return 51;
        default:
            return 83;  // sixteen words
    }
}

}  // namespace

int KazurExpectedLength(const uint8_t* request, int length) {
    if (IsCommand(request, length, "GI")) {
        return 68;
    }
    if (IsCommand(request, length, "HR")) {
        return request[ArgumentAt] == '0' ? ShortAnswer : 140;  // the start of a read, or a block
    }
    if (IsCommand(request, length, "GW")) {
        return GwAnswerLength(request[ArgumentAt]);
    }
    if (IsCommand(request, length, "GE")) {
        return 28;
    }
    if (IsCommand(request, length, "GM")) {
        return 16;
    }
    if (IsCommand(request, length, "GN")) {
        return 34;
    }
    return ShortAnswer;  // SB, the speed change
}

int VorneExpectedLength(const uint8_t* request, int length) {
    if (length == 1) {
        return 103;  // identification and history
    }
    if (length == 5) {
        return request[1] == 0x72 ? 130 : 1;  // memory block by number, or the opening
    }
    return 129;  // address read
}

}  // namespace ondravel
