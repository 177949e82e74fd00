// The serial link's platform calls on Windows: the communications driver in overlapped mode. The
// driver's time-outs carry the read rule (a gap of SerialByteGapMs after the last byte ends a read,
// SerialPerByteMs * n + SerialReadConstantMs bounds it in all); every transfer that is still pending
// after SerialTransferLimitMs is cancelled here.
//
// Windows 95, 98 and Me, which could only do these transfers without overlapped mode, are no longer a
// platform this program runs on, so there is no non-overlapped branch.

#include <windows.h>

#include <algorithm>
#include <cstring>

#include "app/Trace.h"
#include "link/SerialPortParameter.h"

namespace {

constexpr intptr_t NoHandle = -1;  // INVALID_HANDLE_VALUE's value
constexpr DWORD QueueSize = 4096;
constexpr DWORD EventMask = EV_RXCHAR | EV_RXFLAG | EV_TXEMPTY | EV_CTS | EV_DSR;
constexpr DWORD PurgeAll = PURGE_TXABORT | PURGE_RXABORT | PURGE_TXCLEAR | PURGE_RXCLEAR;
constexpr DWORD WriteMsPerByte = 100;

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

// Waits for a transfer that `started` (the result of ReadFile or WriteFile) and returns the number of
// bytes moved, or -1 after a trace line with the system's error code.
long Finish(HANDLE port, OVERLAPPED* overlapped, BOOL started, const TransferWords& words) {
    DWORD moved = 0;
    if (!started) {
        const DWORD error = GetLastError();
        if (error != ERROR_IO_PENDING) {
            TraceFormat(words.failed, static_cast<unsigned>(error));
            CancelIo(port);
            return -1;
        }
        if (WaitForSingleObject(overlapped->hEvent, SerialTransferLimitMs) != WAIT_OBJECT_0) {
            TraceFormat(words.timedOut, static_cast<unsigned>(GetLastError()));
            Abandon(port, overlapped);
            return -1;
        }
    }
    if (!GetOverlappedResult(port, overlapped, &moved, TRUE)) {
        TraceFormat(words.resultLost, static_cast<unsigned>(GetLastError()));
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
    const long written = Finish(port, &overlapped, started, WriteWords);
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

// One read under the driver's time-outs. The driver cannot be asked mid-read whether the bytes so far
// are a whole short answer, so `completion` does not shorten the gap here: a short answer ends
// SerialByteGapMs after its last byte, as the read rule says.
int SerialPortParameter::ReceiveBytes(uint8_t* buffer, int expected, const AnswerCompletion& completion) {
    (void)completion;
    if (PortHandle == NoHandle) {
        TraceFormat("Serial Error ReadFile: %u", static_cast<unsigned>(ERROR_INVALID_HANDLE));
        return -1;
    }
    const HANDLE port = AsHandle(PortHandle);
    OVERLAPPED overlapped{};
    overlapped.hEvent = AsHandle(IoEvent);
    const DWORD wanted = static_cast<DWORD>(std::max(expected, 0));
    const BOOL started = ReadFile(port, buffer, wanted, nullptr, &overlapped);
    const long got = Finish(port, &overlapped, started, ReadWords);
    if (got < 0) {
        // Bytes of an abandoned answer must not be taken for the next one.
        PurgeComm(port, PURGE_RXCLEAR);
        return -1;
    }
    return static_cast<int>(got);
}
