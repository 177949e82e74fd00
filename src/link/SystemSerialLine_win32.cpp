// The serial link's platform calls on Windows: the communications driver in overlapped mode. A read is
// a loop of driver reads (SerialTransfer.cpp keeps the read rule by the link's clock), each of which
// returns soon after bytes came or after a wait that the loop chooses. A transfer that is still pending
// at the transfer limit is cancelled here.
//
// Windows 95, 98 and Me, which could only do these transfers without overlapped mode, are no longer a
// platform this program runs on, so there is no non-overlapped branch.

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "base/TextUtf16_win32.h"
#include "base/Trace.h"
#include "link/SystemSerialLine.h"

namespace ondravel {

namespace {

constexpr intptr_t NoHandle = -1;  // INVALID_HANDLE_VALUE's value
constexpr DWORD QueueSize = 4096;
constexpr DWORD EventMask = EV_RXCHAR | EV_RXFLAG | EV_TXEMPTY | EV_CTS | EV_DSR;
constexpr DWORD PurgeAll = PURGE_TXABORT | PURGE_RXABORT | PURGE_TXCLEAR | PURGE_RXCLEAR;
constexpr DWORD WriteMsPerByte = 100;
// How much later than its own time-out a driver read may come back before the read is abandoned: the
// loop decides by the clock, and this bound only catches a driver that does not keep its time-out.
constexpr DWORD DriverLateMs = 50;
// How long a cancelled transfer may take to let go of its record and buffer. A driver whose device is
// gone (a USB adapter pulled out) may never complete the cancel; the link then fails (TransferBlock).
constexpr DWORD CancelLimitMs = 1000;
// The flow-control characters, set although flow control is off: drivers refuse equal ones.
constexpr char XonByte = 0x11;
constexpr char XoffByte = 0x13;

HANDLE AsHandle(intptr_t value) {
    return reinterpret_cast<HANDLE>(value);
}

intptr_t AsValue(HANDLE handle) {
    return reinterpret_cast<intptr_t>(handle);
}

// True when there was nothing to close or the system closed it without an error.
bool Release(intptr_t* handle) {
    bool released = true;
    if (*handle != NoHandle && *handle != 0) {
        released = CloseHandle(AsHandle(*handle)) != 0;
    }
    *handle = NoHandle;
    return released;
}

// A port keeps the line settings the last program left on it (a terminal starts with XON/XOFF on), and
// any one of them can lose bytes of a binary answer: XON/XOFF or NUL stripping drop 0x11, 0x13 or 0x00,
// DSR sensitivity without a DSR wire drops all input, abort-on-error fails every call after one framing
// error. So every field is set here, none kept: 8 data bits, no parity, one stop bit, no flow control
// of any kind, no stripping or replacing, DTR and RTS on from the start (some UPS interfaces take their
// power from them, and a dip could reset one). Only the flow-control thresholds, which no setting here
// uses, stay as the driver has them: a driver refuses limits that do not fit its queues.
bool SetLine(HANDLE port, int baud) {
    DCB dcb{};
    dcb.DCBlength = sizeof(dcb);
    if (!GetCommState(port, &dcb)) {
        return false;
    }
    dcb.BaudRate = static_cast<DWORD>(baud);
    dcb.fBinary = TRUE;
    dcb.fParity = FALSE;
    dcb.fOutxCtsFlow = FALSE;
    dcb.fOutxDsrFlow = FALSE;
    dcb.fDtrControl = DTR_CONTROL_ENABLE;
    dcb.fDsrSensitivity = FALSE;
    dcb.fTXContinueOnXoff = TRUE;
    dcb.fOutX = FALSE;
    dcb.fInX = FALSE;
    dcb.fErrorChar = FALSE;
    dcb.fNull = FALSE;
    dcb.fRtsControl = RTS_CONTROL_ENABLE;
    dcb.fAbortOnError = FALSE;
    dcb.fDummy2 = 0;
    dcb.wReserved = 0;
    dcb.ByteSize = 8;
    dcb.Parity = NOPARITY;
    dcb.StopBits = ONESTOPBIT;
    dcb.XonChar = XonByte;
    dcb.XoffChar = XoffByte;
    dcb.ErrorChar = 0;
    dcb.EofChar = 0;
    dcb.EvtChar = 0;
    return SetCommState(port, &dcb) != 0;
}

// Clears the port's error state after a failed call, so that a driver that still stops on errors
// (fAbortOnError) takes the next call.
void ClearErrors(HANDLE port) {
    DWORD errors = 0;
    COMSTAT status{};
    ClearCommError(port, &errors, &status);
}

// The driver's read time-outs as given; the write time-outs are always WriteMsPerByte for each byte.
bool SetReadTimeouts(HANDLE port, DWORD gapMs, DWORD perByteMs, DWORD constantMs) {
    COMMTIMEOUTS timeouts{};
    timeouts.ReadIntervalTimeout = gapMs;
    timeouts.ReadTotalTimeoutMultiplier = perByteMs;
    timeouts.ReadTotalTimeoutConstant = constantMs;
    timeouts.WriteTotalTimeoutMultiplier = WriteMsPerByte;
    timeouts.WriteTotalTimeoutConstant = 0;
    return SetCommTimeouts(port, &timeouts) != 0;
}

bool SetTimeouts(HANDLE port) {
    return SetReadTimeouts(port, SerialByteGapMs, SerialPerByteMs, SerialReadConstantMs);
}

// The read time-outs of one step of a read: the driver's read returns StepGapMs after the last byte
// that came, when all bytes asked for are there, or after `waitMs` (1 or more) from its start, empty
// when nothing came. (The form that returns at the first byte, ReadIntervalTimeout and
// ReadTotalTimeoutMultiplier both MAXDWORD, is not kept by every driver for overlapped reads: under
// Wine such a read waits for all its bytes.) The write time-outs are the same as always.
constexpr DWORD StepGapMs = 1;
bool SetStepTimeouts(HANDLE port, DWORD waitMs) {
    return SetReadTimeouts(port, StepGapMs, 0, waitMs);
}

// The record and the bytes of one overlapped transfer. They live on the heap, not in the caller's frame:
// the driver writes them until the transfer completes, and a transfer whose cancel never completes
// keeps them for good (see Abandon).
struct TransferBlock {
    OVERLAPPED overlapped{};
    std::vector<uint8_t> bytes;
};

// Cancels the port's pending transfer and waits, at most CancelLimitMs, until the driver has let go of
// the record and the buffer. False when it has not: the block then stays the driver's, deliberately
// never freed (a transfer stuck in a driver cannot be taken back; its few bytes are the price), a trace
// line says so, and the caller fails the link.
bool Abandon(Trace& trace, HANDLE port, std::unique_ptr<TransferBlock>* block) {
    CancelIo(port);
    DWORD ignored = 0;
    if (WaitForSingleObject((*block)->overlapped.hEvent, CancelLimitMs) == WAIT_OBJECT_0 &&
        (GetOverlappedResult(port, &(*block)->overlapped, &ignored, FALSE) ||
         GetLastError() != ERROR_IO_INCOMPLETE)) {
        return true;
    }
    trace.Format("Serial Error CancelIo: %u", static_cast<unsigned>(GetLastError()));
    block->release();  // the driver's now
    return false;
}

// The three ends of an overlapped transfer, with the trace words of the direction.
struct TransferWords {
    const char* failed;      // the call itself failed
    const char* timedOut;    // still pending at the transfer limit
    const char* resultLost;  // the result could not be fetched
};

const TransferWords ReadWords = {"Serial Error ReadFile: %u", "Serial Error Timeout ReadFile: %u",
                                 "Serial Error GetOverlapped Read Result: %u"};
const TransferWords WriteWords = {"Serial Error WriteFile: %u", "Serial Error Timeout WriteFile: %u",
                                  "Serial Error GetOverlapped Write Result: %u"};

// How a transfer that the driver's own time-out ended is reported: as a success with the bytes moved,
// or (Wine, for a read that got nothing) as a failure with ERROR_TIMEOUT.
enum class DriverTimeOut : uint8_t { IsFailure, EndsTransfer };

// What Finish returns besides a count of bytes moved.
constexpr long TransferFailed = -1;  // traced; the port stays usable
constexpr long TransferStuck = -2;   // traced; the cancel did not complete: the link must fail

// Waits at most `limitMs` for a transfer that `started` (the result of ReadFile or WriteFile) and
// returns the number of bytes moved, or TransferFailed / TransferStuck after a trace line with the
// system's error code. Under DriverTimeOut::EndsTransfer, a transfer that the driver's time-out ended
// counts as done, whatever way the driver reports it. On the stuck path the block is handed to the
// driver for good and `*block` is left empty.
long Finish(Trace& trace, HANDLE port, std::unique_ptr<TransferBlock>* block, BOOL started,
            const TransferWords& words, DWORD limitMs, DriverTimeOut timeOut) {
    DWORD moved = 0;
    if (!started) {
        const DWORD error = GetLastError();
        if (error != ERROR_IO_PENDING) {
            trace.Format(words.failed, static_cast<unsigned>(error));
            ClearErrors(port);
            CancelIo(port);
            return TransferFailed;
        }
        if (WaitForSingleObject((*block)->overlapped.hEvent, limitMs) != WAIT_OBJECT_0) {
            trace.Format(words.timedOut, static_cast<unsigned>(GetLastError()));
            const bool released = Abandon(trace, port, block);
            ClearErrors(port);
            return released ? TransferFailed : TransferStuck;
        }
    }
    // Not waiting here: the event said the transfer is over (or it finished at once).
    if (!GetOverlappedResult(port, &(*block)->overlapped, &moved, FALSE)) {
        const DWORD error = GetLastError();
        if (timeOut == DriverTimeOut::EndsTransfer && error == ERROR_TIMEOUT) {
            return static_cast<long>(moved);
        }
        trace.Format(words.resultLost, static_cast<unsigned>(error));
        const bool released = error != ERROR_IO_INCOMPLETE || Abandon(trace, port, block);
        ClearErrors(port);
        return released ? TransferFailed : TransferStuck;
    }
    return static_cast<long>(moved);
}

// A block for a transfer of `size` bytes that signals `event`.
std::unique_ptr<TransferBlock> NewTransfer(intptr_t event, size_t size) {
    auto block = std::make_unique<TransferBlock>();
    block->overlapped.hEvent = reinterpret_cast<HANDLE>(event);
    block->bytes.resize(std::max<size_t>(size, 1));
    return block;
}

}  // namespace

bool SystemSerialLine::Open(const std::string& path, int baud, Trace& trace) {
    // Manual-reset, as a wait for an overlapped result needs (an auto-reset event would be reset by
    // the wait that saw it, and a second look would wait for ever); each transfer resets it when it
    // starts and signals its end.
    const HANDLE event = CreateEventW(nullptr, TRUE, TRUE, nullptr);
    if (event == nullptr) {
        trace.Format("Serial Error Open %s: %u", path.c_str(), static_cast<unsigned>(GetLastError()));
        return false;
    }
    IoEvent = AsValue(event);
    const HANDLE port = CreateFileW(Wide(path).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OVERLAPPED, nullptr);
    if (port == INVALID_HANDLE_VALUE) {
        trace.Format("Serial Error Open %s: %u", path.c_str(), static_cast<unsigned>(GetLastError()));
        Release(&IoEvent);
        return false;
    }
    const bool ready = SetLine(port, baud) && SetCommMask(port, EventMask) &&
                       SetupComm(port, QueueSize, QueueSize) && PurgeComm(port, PurgeAll) &&
                       SetTimeouts(port);
    if (!ready) {
        trace.Format("Serial Error Open %s: %u", path.c_str(), static_cast<unsigned>(GetLastError()));
        CloseHandle(port);
        Release(&IoEvent);
        return false;
    }
    // Already on by the line settings; asserted again for a driver that applies them only here. A port
    // without these lines (a virtual one) refuses, which is harmless.
    EscapeCommFunction(port, SETRTS);
    EscapeCommFunction(port, SETDTR);
    Port = AsValue(port);
    baud_ = baud;
    return true;
}

bool SystemSerialLine::Close() {
    const bool event = Release(&IoEvent);
    const bool port = Release(&Port);
    return event && port;
}

bool SystemSerialLine::Purge(Trace& trace) {
    if (Port != NoHandle && PurgeComm(AsHandle(Port), PurgeAll)) {
        return true;
    }
    trace.Format("Serial Error: Free Buffer %u",
                 static_cast<unsigned>(Port == NoHandle ? ERROR_INVALID_HANDLE : GetLastError()));
    // The port goes; the event stays until Close.
    Release(&Port);
    return false;
}

unsigned SystemSerialLine::NoPortCode() const {
    return static_cast<unsigned>(ERROR_INVALID_HANDLE);
}

long SystemSerialLine::WriteAll(const uint8_t* bytes, unsigned count, const LinkClock& /*clock*/,
                                Trace& trace) {
    const HANDLE port = AsHandle(Port);
    std::unique_ptr<TransferBlock> block = NewTransfer(IoEvent, count);
    std::memcpy(block->bytes.data(), bytes, count);
    const BOOL started = WriteFile(port, block->bytes.data(), count, nullptr, &block->overlapped);
    const long written =
        Finish(trace, port, &block, started, WriteWords, SerialTransferLimitMs, DriverTimeOut::IsFailure);
    if (written == TransferStuck) {
        Release(&Port);  // the event stays until Close, as after a failed purge
    }
    return written < 0 ? -1 : written;
}

// One driver read: it returns soon after bytes came, or empty after `waitMs` (at least 1). A driver
// read that has not come back DriverLateMs after `abandonMs` is abandoned.
int SystemSerialLine::WaitForBytes(uint8_t* buffer, int capacity, int waitMs, int abandonMs, Trace& trace,
                                   unsigned* timeoutCode) {
    const HANDLE port = AsHandle(Port);
    if (!SetStepTimeouts(port, std::max<DWORD>(static_cast<DWORD>(waitMs), 1))) {
        trace.Format("Serial Error ReadFile: %u", static_cast<unsigned>(GetLastError()));
        PurgeComm(port, PURGE_RXCLEAR);
        return -1;
    }
    std::unique_ptr<TransferBlock> block = NewTransfer(IoEvent, static_cast<size_t>(capacity));
    const BOOL started =
        ReadFile(port, block->bytes.data(), static_cast<DWORD>(capacity), nullptr, &block->overlapped);
    // The code the read was left with when it started (ERROR_IO_PENDING when it had to wait): the code
    // of the time-out line, as when a wait for a pending read runs out.
    *timeoutCode = started ? ERROR_SUCCESS : static_cast<unsigned>(GetLastError());
    const long n = Finish(trace, port, &block, started, ReadWords,
                          static_cast<DWORD>(abandonMs) + DriverLateMs, DriverTimeOut::EndsTransfer);
    if (n == TransferStuck) {
        Release(&Port);  // the link fails; the event stays until Close
        return -1;
    }
    if (n < 0) {
        FlushInput();
        return -1;
    }
    const int taken = static_cast<int>(std::min<long>(n, capacity));
    std::memcpy(buffer, block->bytes.data(), static_cast<size_t>(taken));
    return taken;
}

void SystemSerialLine::FlushInput() {
    PurgeComm(AsHandle(Port), PURGE_RXCLEAR);
}

}  // namespace ondravel
