#pragma once
// The link to a UPS on a local serial port: open at one of three speeds, agree the speed with a KAZUR
// UPS, and exchange requests and answers under fixed time-out rules. Every operation reports success
// as a boolean and writes its problems to the trace ("Serial Error ...").
//
// Read rule: a read of n bytes ends when n bytes arrived, or 1000 ms after the last byte once at least
// one came, or after 1000 * n + 1000 ms in all; a read or write not finished 3000 ms after it started
// is abandoned ("Serial Error Timeout ReadFile: %u" / "... WriteFile: %u") and the input queue flushed.
// A read whose bytes form a whole short answer (AnswerCompletion.h) ends after a guard of a few
// character times instead of the 1000 ms, unless a further byte comes within the guard.
//
// The platform calls live behind SerialLine.h (the system's port: SystemSerialLine_<platform>.cpp; a
// simulated UPS's in-memory line when the download's LinkEnvironment says so); the read rule and its
// trace lines in SerialTransfer.cpp over them; the negotiation, the answer checks and the trace of
// frames in SerialPortParameter.cpp.

#include <cstdint>
#include <memory>
#include <string>

#include "link/AnswerCompletion.h"
#include "link/Frames.h"
#include "link/LinkSinks.h"
#include "link/SerialLine.h"

namespace ondravel {

class LinkEnvironment;

// Time rules of the serial link beside those of its read rule (SerialLine.h), in milliseconds.
// How long after the speed reset went out the UPS's answer to it may still arrive: its 12 bytes at
// 1200 baud, the slowest speed a link ends at (100 ms), and the UPS's turn-around. Nobody reads that
// answer; the port is not opened again within this time (SerialLink.h).
constexpr int SerialLateAnswerMs = 100 + 30;
// The wait for a further byte after a whole short answer: this many character times (10 bits each),
// but never less than the floor, because drivers and USB adapters hand received bytes over in batches
// about a millisecond apart, so a further byte can come later than its wire time says.
constexpr int SerialGuardCharacters = 4;
constexpr int SerialGuardFloorMs = 5;

// The guard at a line speed (baud 0 or less: the floor).
int SerialGuardMs(int baud);

class SerialPortParameter : public LinkSinks {
  private:
    // The port's calls, made by the environment (the system's port in the machine's own). Declared first:
    // PortHandle and IoEvent below are its fields.
    std::unique_ptr<SerialLine> line_;

  public:
    // Traces into `trace`; reaches the port and reads the time through `environment` (the machine's own:
    // the system's port and the steady clock), which outlives the link.
    SerialPortParameter(Trace& trace, LinkEnvironment& environment);
    ~SerialPortParameter() = default;  // releases nothing: the owner calls Close first
    SerialPortParameter(const SerialPortParameter&) = delete;
    SerialPortParameter& operator=(const SerialPortParameter&) = delete;

    // Device path; empty means no port chosen (Open fails).
    std::string PortName;
    // The open port: a descriptor (POSIX) or a handle (Windows); ClosedPort when closed.
    static constexpr intptr_t ClosedPort = SerialLine::ClosedPort;
    intptr_t& PortHandle;
    // The event an overlapped transfer signals when it ends (Windows); -1 when there is none.
    intptr_t& IoEvent;
    // 0 selects 19200 baud as the fast speed, any other value 115200.
    int32_t BaudrateIndex = 0;

    // Speed index 0 = 1200, 1 = 9600, any other = the fast speed. 8N1 raw, no flow control, queues
    // empty, RTS and DTR asserted. False when the port is not open; a failed system call leaves the
    // line "Serial Error Open <path>: <reason>" in the trace.
    bool Open(int speedIndex);
    // Closes the port if open. True when the system let the port go without an error, and for a link
    // that was closed already; false when it reported one (the port counts as closed either way).
    bool Close();
    // Purges both directions; on failure traces "Serial Error: Free Buffer %u" and closes the port.
    bool FreeBuffer();
    // Traces the frame, then sends it and waits until it has left the output queue, all within
    // SerialTransferLimitMs. False after a trace line; the port stays open.
    bool WriteBuffer(const uint8_t* bytes, unsigned count);
    // Reads at most `expected` bytes under the read rule. True when exactly `expected` or `alternative`
    // bytes arrived and passed CheckAnswer; the count is then stored. On false the count place is
    // untouched and the port stays open. Under CheckKind::Kazur the alternative answer is taken as soon
    // as it is a whole KAZUR frame of that length; under the other check kinds only `shortAnswer` of
    // the second form says when it is whole.
    bool ReadBuffer(uint8_t* buffer, int* count, int expected, int alternative, CheckKind checkKind);
    bool ReadBuffer(uint8_t* buffer, int* count, int expected, int alternative, CheckKind checkKind,
                    const ShortAnswerForm& shortAnswer);
    // The 1200 / 9600 / fast negotiation; `highSpeed` is "Maximum speed". True: open at the agreed
    // speed. False: closed.
    bool Connect(bool highSpeed);
    // Sends the SB request with speed code "0" (back to 1200 baud); reads nothing.
    bool ResetSpeed();

    // Baud rate of a speed index under a BaudrateIndex.
    static int BaudForSpeedIndex(int speedIndex, int32_t baudrateIndex);
    // Baud rate the port was last opened at (0 when never opened).
    int CurrentBaud() const { return currentBaud_; }

  private:
    // The serial rules over the platform's primitives (SerialTransfer.cpp), the same on every platform.
    // SendBytes: all bytes out within the transfer limit; false after a trace line. ReceiveBytes: the
    // number of bytes received under the read rule (0..expected), or -1 after a trace line (read error,
    // or abandoned at the transfer limit with the input flushed). It asks `completion` when to stop:
    // after every arrival of bytes, with `got` the bytes in the buffer so far, the read ends once no
    // further byte comes within completion.WaitForMoreMs(buffer, got) (instead of a fixed
    // SerialByteGapMs), provided that pause ends before the total and transfer limits; otherwise those
    // limits rule as before.
    bool SendBytes(const uint8_t* bytes, unsigned count);
    int ReceiveBytes(uint8_t* buffer, int expected, const AnswerCompletion& completion);

    // One negotiation attempt: open at `speedIndex`, purge, send `request`, read the answer.
    // Returns 1 when the answer was read, 0 when it was not (port still open), -1 when the port could
    // not be opened or used (port closed).
    int Attempt(int speedIndex, const uint8_t* request, unsigned length, uint8_t* answer, int expected);

    int currentBaud_ = 0;
    unsigned timeoutCode_ = 0;
};

}  // namespace ondravel
