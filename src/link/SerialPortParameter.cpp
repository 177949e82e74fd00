#include "link/SerialPortParameter.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

#include "base/Trace.h"
#include "link/Frames.h"
#include "link/LinkEnvironment.h"

namespace ondravel {

namespace {

// SB speed codes: what the UPS is asked to move to.
constexpr uint8_t SpeedCodeBack = '0';  // 1200 baud
constexpr uint8_t SpeedCode9600 = '1';
constexpr uint8_t SpeedCode19200 = '2';
constexpr uint8_t SpeedCode115200 = '5';

constexpr int SbRequestLength = 13;
constexpr int SbAnswerLength = 12;

constexpr int SpeedIndex1200 = 0;
constexpr int SpeedIndex9600 = 1;
constexpr int SpeedIndexFast = 2;

// An SB answer agrees to the change: STX, address "10", and no NAK in place of the command letter.
bool SpeedChangeAccepted(const uint8_t* answer) {
    return answer[0] == Stx && answer[1] == '1' && answer[2] == '0' && answer[3] != Nak;
}

}  // namespace

SerialPortParameter::SerialPortParameter(Trace& trace, LinkEnvironment& environment)
    : LinkSinks(trace, environment.Time()),
      line_(environment.MakeSerialLine()),
      PortHandle(line_->Port),
      IoEvent(line_->IoEvent) {}

bool SerialPortParameter::Open(int speedIndex) {
    Close();
    if (PortName.empty()) {
        return false;
    }
    const int baud = BaudForSpeedIndex(speedIndex, BaudrateIndex);
    if (!line_->Open(PortName, baud, *Tracer)) {
        return false;
    }
    currentBaud_ = baud;
    return true;
}

bool SerialPortParameter::Close() {
    return line_->Close();
}

bool SerialPortParameter::FreeBuffer() {
    return line_->Purge(*Tracer);
}

int SerialPortParameter::BaudForSpeedIndex(int speedIndex, int32_t baudrateIndex) {
    if (speedIndex == SpeedIndex1200) {
        return 1200;
    }
    if (speedIndex == SpeedIndex9600) {
        return 9600;
    }
    return baudrateIndex == 0 ? 19200 : 115200;
}

bool SerialPortParameter::WriteBuffer(const uint8_t* bytes, unsigned count) {
    if (Cancelled()) {
        // A request is sent whole or not at all: none begins once the download is to stop.
        LogFormat("Serial Error WriteFile: download interrupted");
        return false;
    }
    char header[64];
    std::snprintf(header, sizeof(header), "sent %d bytes: \n", static_cast<int>(count));
    LogHeader(header);
    for (unsigned i = 0; i < count; ++i) {
        LogByte(bytes[i], TraceSent);
    }
    LogByte(0, TraceEnd);
    return SendBytes(bytes, count);
}

int SerialGuardMs(int baud) {
    if (baud <= 0) {
        return SerialGuardFloorMs;
    }
    const int characterTimes = (SerialGuardCharacters * 10 * 1000 + baud - 1) / baud;
    return std::max(characterTimes, SerialGuardFloorMs);
}

bool SerialPortParameter::ReadBuffer(uint8_t* buffer, int* count, int expected, int alternative,
                                     CheckKind checkKind) {
    // A KAZUR UPS's short answer is the 12-byte frame of an accepted, refused or finished request.
    const ShortAnswerForm shortAnswer =
        checkKind == CheckKind::Kazur ? ShortAnswerForm::KazurFrame(alternative) : ShortAnswerForm();
    return ReadBuffer(buffer, count, expected, alternative, checkKind, shortAnswer);
}

bool SerialPortParameter::ReadBuffer(uint8_t* buffer, int* count, int expected, int alternative,
                                     CheckKind checkKind, const ShortAnswerForm& shortAnswer) {
    const AnswerCompletion completion{shortAnswer, SerialByteGapMs, SerialGuardMs(currentBaud_)};
    const int got = ReceiveBytes(buffer, expected, completion);
    if (got < 0) {
        return false;
    }
    CountReceivedBytes(got);
    if (got != expected && got != alternative) {
        LogFormat("Serial Error: Number of readed byte %u [%u]", static_cast<unsigned>(got),
                  static_cast<unsigned>(expected));
        return false;
    }
    char header[64];
    std::snprintf(header, sizeof(header), "received %d bytes: \n", got);
    LogHeader(header);
    for (int i = 0; i < got; ++i) {
        LogByte(buffer[i], TraceReceived);
    }
    LogByte(0, TraceEndContinued);
    if (!CheckAnswer(buffer, got, checkKind, *Tracer, "Serial Error")) {
        return false;
    }
    *count = got;
    return true;
}

int SerialPortParameter::Attempt(int speedIndex, const uint8_t* request, unsigned length, uint8_t* answer,
                                 int expected) {
    if (!Open(speedIndex)) {
        return -1;
    }
    if (!FreeBuffer() || !WriteBuffer(request, length)) {
        Close();
        return -1;
    }
    int count = 0;
    return ReadBuffer(answer, &count, expected, ShortAnswerLength, CheckKind::Kazur) ? 1 : 0;
}

bool SerialPortParameter::Connect(bool highSpeed) {
    uint8_t speedCode = SpeedCode9600;
    if (highSpeed) {
        speedCode = BaudrateIndex == 0 ? SpeedCode19200 : SpeedCode115200;
    }
    uint8_t sb[SbRequestLength];
    BuildSbRequest(sb, speedCode);
    uint8_t answer[GiAnswerLength] = {};

    // A UPS that has not been moved yet listens at 1200 baud; one left at 9600 by an earlier run that
    // did not end cleanly answers there. Either is asked to move to the wished speed.
    int got = Attempt(SpeedIndex1200, sb, SbRequestLength, answer, SbAnswerLength);
    if (got == 0) {
        Close();
        got = Attempt(SpeedIndex9600, sb, SbRequestLength, answer, SbAnswerLength);
    }
    if (got < 0) {
        return false;
    }
    if (got == 0) {
        // Neither slow speed answered: the UPS may still sit at the fast speed of an earlier run.
        Close();
        got = Attempt(SpeedIndexFast, GiRequest, GiRequestLength, answer, GiAnswerLength);
        if (got < 0) {
            return false;
        }
        if (got == 0) {
            Close();
            return false;
        }
        return true;
    }
    if (!SpeedChangeAccepted(answer)) {
        // Refused or malformed: stay at the speed the UPS answered at.
        return true;
    }
    Close();
    return Open(highSpeed ? SpeedIndexFast : SpeedIndex9600);
}

bool SerialPortParameter::ResetSpeed() {
    uint8_t sb[SbRequestLength];
    BuildSbRequest(sb, SpeedCodeBack);
    FreeBuffer();
    return WriteBuffer(sb, SbRequestLength);
}

}  // namespace ondravel
