#pragma once
// The operating system's serial port as the serial link uses it, reduced to a few calls, so that the
// link's rules (SerialTransfer.cpp) and trace lines run the same over a real port and over an in-memory
// line to a simulated UPS. The system's line is SystemSerialLine.h; which one a download uses comes
// from its LinkEnvironment.
//
// Error convention: as the link's own (SerialPortParameter.h): booleans and counts, every failure
// traced into the Trace given with the call, in the link's words ("Serial Error ..."). Nothing throws.

#include <cstdint>
#include <string>

namespace ondravel {

class LinkClock;
class Trace;

// The time rules of the serial link's read rule (SerialPortParameter.h), in milliseconds; the system's
// port keeps them too, in its own waits and driver time-outs.
constexpr int SerialByteGapMs = 1000;  // a read ends this long after its last byte
constexpr int SerialPerByteMs = 1000;  // total read limit: SerialPerByteMs * n + SerialReadConstantMs
constexpr int SerialReadConstantMs = 1000;
constexpr int SerialTransferLimitMs = 3000;  // a read or write is abandoned after this long

class SerialLine {
  public:
    static constexpr intptr_t ClosedPort = -1;

    virtual ~SerialLine() = default;

    // The open port as the system knows it: a descriptor (POSIX) or a handle (Windows); ClosedPort when
    // closed. The link shows it (SerialPortParameter::PortHandle).
    intptr_t Port = ClosedPort;
    // The event an overlapped transfer signals when it ends (Windows); -1 when there is none.
    intptr_t IoEvent = -1;

    // Opens `path` at `baud`: 8N1 raw, no flow control, queues empty, RTS and DTR asserted. False after
    // the line "Serial Error Open <path>: <reason>"; nothing is then held open. Called on a closed line.
    virtual bool Open(const std::string& path, int baud, Trace& trace) = 0;
    // Closes the port if open. True when the system let it go without an error, or it was closed.
    virtual bool Close() = 0;
    // Purges both directions; on failure traces "Serial Error: Free Buffer %u" and closes the port.
    virtual bool Purge(Trace& trace) = 0;
    // The system's code for "no port open", in the lines "Serial Error ReadFile: %u" / "... WriteFile".
    virtual unsigned NoPortCode() const = 0;
    // Sends the bytes and waits until they have left the port, all within SerialTransferLimitMs on
    // `clock`: the number of bytes sent (fewer than `count` when the line took no more), or -1 after a
    // trace line.
    virtual long WriteAll(const uint8_t* bytes, unsigned count, const LinkClock& clock, Trace& trace) = 0;
    // Waits up to `waitMs` for bytes and takes those waiting, at most `capacity`: their number, 0 when
    // none came, -1 after a trace line (the input flushed, or the port let go, as the failure needs). A
    // transfer not back `abandonMs` from now is abandoned. Leaves in `*timeoutCode` the code the line
    // "Serial Error Timeout ReadFile: %u" carries if the read then ends at the transfer limit.
    virtual int WaitForBytes(uint8_t* buffer, int capacity, int waitMs, int abandonMs, Trace& trace,
                             unsigned* timeoutCode) = 0;
    // Drops the bytes in the input queue, so that those of an abandoned answer are not taken for the next.
    virtual void FlushInput() = 0;
};

}  // namespace ondravel
