// The serial link's platform calls on Windows: the communications driver in overlapped mode. A read is
// a loop of driver reads, each of which returns soon after bytes came or after a wait that the loop
// chooses, so the loop itself keeps the read rule (the pause after the last byte, the total limit
// SerialPerByteMs * n + SerialReadConstantMs and the transfer limit SerialTransferLimitMs) by the
// monotonic clock, as the POSIX read does. A transfer that is still pending at the transfer limit is
// cancelled here.
//
// Windows 95, 98 and Me, which could only do these transfers without overlapped mode, are no longer a
// platform this program runs on, so there is no non-overlapped branch.

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstring>

#include "app/Trace.h"
#include "link/SerialPortParameter.h"

namespace {

constexpr intptr_t NoHandle = -1;  // INVALID_HANDLE_VALUE's value
constexpr DWORD QueueSize = 4096;
constexpr DWORD EventMask = EV_RXCHAR | EV_RXFLAG | EV_TXEMPTY | EV_CTS | EV_DSR;
constexpr DWORD PurgeAll = PURGE_TXABORT | PURGE_RXABORT | PURGE_TXCLEAR | PURGE_RXCLEAR;
constexpr DWORD WriteMsPerByte = 100;
// How much later than its own time-out a driver read may come back before the read is abandoned: the
// loop decides by the clock, and this bound only catches a driver that does not keep its time-out.
constexpr DWORD DriverLateMs = 50;

HANDLE AsHandle(intptr_t value) {
    return reinterpret_cast<HANDLE>(value);
}

intptr_t AsValue(HANDLE handle) {
    return reinterpret_cast<intptr_t>(handle);
}

void Release(intptr_t* handle) {
    if (*handle != NoHandle && *handle != 0) {
        CloseHandle(AsHandle(*handle));
    }
    *handle = NoHandle;
}

// 8 data bits, no parity, one stop bit, no handshake; the other fields stay as the driver had them.
bool SetLine(HANDLE port, int baud) {
    DCB dcb{};
    dcb.DCBlength = sizeof(dcb);
    if (!GetCommState(port, &dcb)) {
        return false;
    }
    dcb.BaudRate = static_cast<DWORD>(baud);
    dcb.ByteSize = 8;
    dcb.Parity = NOPARITY;
    dcb.StopBits = ONESTOPBIT;
    dcb.fBinary = TRUE;
    dcb.fParity = TRUE;
    dcb.fOutxCtsFlow = FALSE;
    dcb.fOutxDsrFlow = FALSE;
    dcb.fDtrControl = DTR_CONTROL_DISABLE;
    dcb.fRtsControl = RTS_CONTROL_DISABLE;
    return SetCommState(port, &dcb) != 0;
}

bool SetTimeouts(HANDLE port) {
    COMMTIMEOUTS timeouts{};
    timeouts.ReadIntervalTimeout = SerialByteGapMs;
    timeouts.ReadTotalTimeoutMultiplier = SerialPerByteMs;
    timeouts.ReadTotalTimeoutConstant = SerialReadConstantMs;
    timeouts.WriteTotalTimeoutMultiplier = WriteMsPerByte;
    timeouts.WriteTotalTimeoutConstant = 0;
    return SetCommTimeouts(port, &timeouts) != 0;
}

// The read time-outs of one step of a read: the driver's read returns StepGapMs after the last byte
// that came, when all bytes asked for are there, or after `waitMs` (1 or more) from its start, empty
// when nothing came. (The form that returns at the first byte, ReadIntervalTimeout and
// ReadTotalTimeoutMultiplier both MAXDWORD, is not kept by every driver for overlapped reads: under
// Wine such a read waits for all its bytes.) The write time-outs stay as SetTimeouts made them.
constexpr DWORD StepGapMs = 1;
bool SetStepTimeouts(HANDLE port, DWORD waitMs) {
    COMMTIMEOUTS timeouts{};
    timeouts.ReadIntervalTimeout = StepGapMs;
    timeouts.ReadTotalTimeoutMultiplier = 0;
    timeouts.ReadTotalTimeoutConstant = waitMs;
    timeouts.WriteTotalTimeoutMultiplier = WriteMsPerByte;
    timeouts.WriteTotalTimeoutConstant = 0;
    return SetCommTimeouts(port, &timeouts) != 0;
}

using Clock = std::chrono::steady_clock;

// Milliseconds from now until `end`, rounded up, never negative.
DWORD MsUntil(Clock::time_point end) {
    const auto left = std::chrono::duration_cast<std::chrono::microseconds>(end - Clock::now()).count();
    return left <= 0 ? 0 : static_cast<DWORD>((left + 999) / 1000);
}

// Cancels the port's pending transfer and waits until the driver has let go of the record and the
// buffer, which belong to the caller's frame and must not be written after it returns.
void Abandon(HANDLE port, OVERLAPPED* overlapped) {
    CancelIo(port);
    DWORD ignored = 0;
    GetOverlappedResult(port, overlapped, &ignored, TRUE);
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

// Waits at most `limitMs` for a transfer that `started` (the result of ReadFile or WriteFile) and
// returns the number of bytes moved, or -1 after a trace line with the system's error code. Under
// DriverTimeOut::EndsTransfer, a transfer that the driver's time-out ended counts as done, whatever
// way the driver reports it.
long Finish(Trace& trace, HANDLE port, OVERLAPPED* overlapped, BOOL started, const TransferWords& words,
            DWORD limitMs, DriverTimeOut timeOut) {
    DWORD moved = 0;
    if (!started) {
        const DWORD error = GetLastError();
        if (error != ERROR_IO_PENDING) {
            trace.Format(words.failed, static_cast<unsigned>(error));
            CancelIo(port);
            return -1;
        }
        if (WaitForSingleObject(overlapped->hEvent, limitMs) != WAIT_OBJECT_0) {
            trace.Format(words.timedOut, static_cast<unsigned>(GetLastError()));
            Abandon(port, overlapped);
            return -1;
        }
    }
    if (!GetOverlappedResult(port, overlapped, &moved, TRUE)) {
        if (timeOut == DriverTimeOut::EndsTransfer && GetLastError() == ERROR_TIMEOUT) {
            return static_cast<long>(moved);
        }
        trace.Format(words.resultLost, static_cast<unsigned>(GetLastError()));
        Abandon(port, overlapped);
        return -1;
    }
    return static_cast<long>(moved);
}

}  // namespace

bool SerialPortParameter::Open(int speedIndex) {
    Close();
    if (PortName.empty()) {
        return false;
    }
    // Auto-reset and signalled at first: each transfer resets it when it starts and signals its end.
    const HANDLE event = CreateEventA(nullptr, FALSE, TRUE, nullptr);
    if (event == nullptr) {
        TraceFormat("Serial Error Open %s: %u", PortName.c_str(), static_cast<unsigned>(GetLastError()));
        return false;
    }
    IoEvent = AsValue(event);
    const HANDLE port = CreateFileA(PortName.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OVERLAPPED, nullptr);
    if (port == INVALID_HANDLE_VALUE) {
        TraceFormat("Serial Error Open %s: %u", PortName.c_str(), static_cast<unsigned>(GetLastError()));
        Release(&IoEvent);
        return false;
    }
    const int baud = BaudForSpeedIndex(speedIndex, BaudrateIndex);
    const bool ready = SetLine(port, baud) && SetCommMask(port, EventMask) &&
                       SetupComm(port, QueueSize, QueueSize) && PurgeComm(port, PurgeAll) &&
                       SetTimeouts(port);
    if (!ready) {
        TraceFormat("Serial Error Open %s: %u", PortName.c_str(), static_cast<unsigned>(GetLastError()));
        CloseHandle(port);
        Release(&IoEvent);
        return false;
    }
    // Some UPS interfaces take their power from these lines; a port without them (a virtual one)
    // refuses, which is harmless.
    EscapeCommFunction(port, SETRTS);
    EscapeCommFunction(port, SETDTR);
    PortHandle = AsValue(port);
    currentBaud_ = baud;
    return true;
}

bool SerialPortParameter::Close() {
    Release(&IoEvent);
    Release(&PortHandle);
    return true;
}

bool SerialPortParameter::FreeBuffer() {
    if (PortHandle != NoHandle && PurgeComm(AsHandle(PortHandle), PurgeAll)) {
        return true;
    }
    TraceFormat("Serial Error: Free Buffer %u",
                static_cast<unsigned>(PortHandle == NoHandle ? ERROR_INVALID_HANDLE : GetLastError()));
    // The port goes; the event stays until Close.
    Release(&PortHandle);
    return false;
}

bool SerialPortParameter::SendBytes(const uint8_t* bytes, unsigned count) {
    if (PortHandle == NoHandle) {
        TraceFormat("Serial Error WriteFile: %u", static_cast<unsigned>(ERROR_INVALID_HANDLE));
        return false;
    }
    const HANDLE port = AsHandle(PortHandle);
    OVERLAPPED overlapped{};
    overlapped.hEvent = AsHandle(IoEvent);
    const BOOL started = WriteFile(port, bytes, count, nullptr, &overlapped);
    const long written = Finish(*Tracer, port, &overlapped, started, WriteWords, SerialTransferLimitMs,
                                DriverTimeOut::IsFailure);
    if (written < 0) {
        return false;
    }
    if (static_cast<unsigned long>(written) != count) {
        // The dump shows the first six bytes of the request; bytes past its end read as 0.
        uint8_t head[6] = {};
        std::memcpy(head, bytes, std::min(count, 6u));
        TraceFormat(
            "Serial Error: Number of writed byte %u <> Number of written bytes %u [%X %X %X %X %X %X]",
            static_cast<unsigned>(written), count, head[0], head[1], head[2], head[3], head[4], head[5]);
        return false;
    }
    return true;
}

// The read rule by the clock, as in the POSIX read: each driver read returns soon after bytes came, or
// empty at the earlier of the pause's end and the read's limit, and after every read that brought
// bytes `completion` says how long the pause after them may be. A driver read that has not come back
// DriverLateMs after the transfer limit is abandoned.
int SerialPortParameter::ReceiveBytes(uint8_t* buffer, int expected, const AnswerCompletion& completion) {
    if (PortHandle == NoHandle) {
        TraceFormat("Serial Error ReadFile: %u", static_cast<unsigned>(ERROR_INVALID_HANDLE));
        return -1;
    }
    const HANDLE port = AsHandle(PortHandle);
    const int wanted = std::max(expected, 0);
    const auto start = Clock::now();
    // The total limit of the read rule ends the read normally only when it comes before the transfer
    // limit (a 1-byte read ends after 2000 ms); otherwise the read is abandoned at the transfer limit.
    const long long totalMs = static_cast<long long>(SerialPerByteMs) * wanted + SerialReadConstantMs;
    const bool totalEndsFirst = totalMs < SerialTransferLimitMs;
    const auto end = start + std::chrono::milliseconds(totalEndsFirst ? totalMs : SerialTransferLimitMs);
    const auto transferEnd = start + std::chrono::milliseconds(SerialTransferLimitMs);
    auto gapEnd = Clock::time_point::max();
    // The error code the last driver read was left with when it started (ERROR_IO_PENDING when it had
    // to wait): the code of the time-out line, as when a wait for a pending read runs out.
    DWORD pendingError = ERROR_SUCCESS;

    int got = 0;
    while (got < wanted) {
        const auto now = Clock::now();
        if (gapEnd <= end && now >= gapEnd) {
            return got;  // a shorter answer, complete after its pause
        }
        if (now >= end) {
            if (totalEndsFirst) {
                return got;
            }
            TraceFormat("Serial Error Timeout ReadFile: %u", static_cast<unsigned>(pendingError));
            // Bytes of the abandoned answer must not be taken for the next one.
            PurgeComm(port, PURGE_RXCLEAR);
            return -1;
        }
        if (!SetStepTimeouts(port, std::max<DWORD>(MsUntil(std::min(end, gapEnd)), 1))) {
            TraceFormat("Serial Error ReadFile: %u", static_cast<unsigned>(GetLastError()));
            PurgeComm(port, PURGE_RXCLEAR);
            return -1;
        }
        OVERLAPPED overlapped{};
        overlapped.hEvent = AsHandle(IoEvent);
        const BOOL started =
            ReadFile(port, buffer + got, static_cast<DWORD>(wanted - got), nullptr, &overlapped);
        pendingError = started ? ERROR_SUCCESS : GetLastError();
        const long n = Finish(*Tracer, port, &overlapped, started, ReadWords,
                              MsUntil(transferEnd) + DriverLateMs, DriverTimeOut::EndsTransfer);
        if (n < 0) {
            // Bytes of an abandoned answer must not be taken for the next one.
            PurgeComm(port, PURGE_RXCLEAR);
            return -1;
        }
        if (n > 0) {
            got += static_cast<int>(std::min<long>(n, wanted - got));
            gapEnd = Clock::now() + std::chrono::milliseconds(completion.WaitForMoreMs(buffer, got));
        }
    }
    return got;
}
