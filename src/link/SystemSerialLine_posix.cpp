// The serial link's platform calls on POSIX: termios in raw mode with VMIN = VTIME = 0, and every wait
// done here with poll() against the link's own deadlines, so no call can block past its limit. The read
// rule itself is SerialTransfer.cpp's.

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#ifdef __linux__
#include <linux/serial.h>
#endif

#include "base/Trace.h"
#include "link/Deadline.h"
#include "link/SystemSerialLine.h"

namespace ondravel {

namespace {

speed_t SpeedConstant(int baud) {
    switch (baud) {
        case 1200:
            return B1200;
        case 9600:
            return B9600;
        case 19200:
            return B19200;
        default:
            return B115200;
    }
}

// 8 data bits, no parity, one stop bit, no flow control of any kind, reads that never block.
void MakeRawLine(termios* tio, int baud) {
    cfmakeraw(tio);
    tio->c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | CSTOPB | CRTSCTS);
    tio->c_cflag |= CS8 | CLOCAL | CREAD;
    tio->c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
    tio->c_cc[VMIN] = 0;
    tio->c_cc[VTIME] = 0;
    cfsetispeed(tio, SpeedConstant(baud));
    cfsetospeed(tio, SpeedConstant(baud));
}

// A UART's driver may hold received bytes back for a few milliseconds; ask it not to. Not every
// device knows the request (pseudo-terminals, USB adapters): refusal is harmless.
void AskLowLatency(int fd) {
#ifdef __linux__
    serial_struct serial{};
    if (ioctl(fd, TIOCGSERIAL, &serial) == 0) {
        serial.flags |= ASYNC_LOW_LATENCY;
        ioctl(fd, TIOCSSERIAL, &serial);
    }
#else
    (void)fd;
#endif
}

// The exclusive lock is dropped before closing so that reopening at another speed is not refused
// to a user without CAP_SYS_ADMIN while the last reference is still going away.
bool ReleasePort(int fd) {
    ioctl(fd, TIOCNXCL);
    return close(fd) == 0;
}

bool FailOpen(Trace& trace, const std::string& path, int fd) {
    trace.Format("Serial Error Open %s: %s", path.c_str(), std::strerror(errno));
    if (fd >= 0) {
        ReleasePort(fd);
    }
    return false;
}

bool HungUp(short revents) {
    return (revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

// Done only when the bytes have left the port, as an overlapped write completes; the answer's time-out
// then starts from the end of the request. False when they have not by the limit.
bool WaitUntilSent(int fd, int baud, const Deadline& limit) {
    for (;;) {
        int pending = 0;
        if (ioctl(fd, TIOCOUTQ, &pending) != 0 || pending <= 0) {
            return true;
        }
        if (limit.Expired()) {
            return false;
        }
        const int wireMs = std::max(1, pending * 10 * 1000 / baud);
        poll(nullptr, 0, std::min(wireMs, std::max(1, limit.RemainingMs())));
    }
}

}  // namespace

bool SystemSerialLine::Open(const std::string& path, int baud, Trace& trace) {
    const int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return FailOpen(trace, path, -1);
    }
    // Keeps a second program from opening the port and interleaving its bytes with ours.
    ioctl(fd, TIOCEXCL);
    termios tio{};
    if (tcgetattr(fd, &tio) != 0) {
        return FailOpen(trace, path, fd);
    }
    MakeRawLine(&tio, baud);
    if (tcsetattr(fd, TCSANOW, &tio) != 0) {
        return FailOpen(trace, path, fd);
    }
    AskLowLatency(fd);
    if (tcflush(fd, TCIOFLUSH) != 0) {
        return FailOpen(trace, path, fd);
    }
    // Some UPS interfaces take their power from these lines. Pseudo-terminals refuse the request.
    int lines = TIOCM_RTS | TIOCM_DTR;
    ioctl(fd, TIOCMBIS, &lines);
    Port = fd;
    baud_ = baud;
    return true;
}

bool SystemSerialLine::Close() {
    if (Port == ClosedPort) {
        return true;
    }
    const bool released = ReleasePort(static_cast<int>(Port));
    Port = ClosedPort;
    return released;
}

bool SystemSerialLine::Purge(Trace& trace) {
    if (tcflush(Port, TCIOFLUSH) == 0) {
        return true;
    }
    trace.Format("Serial Error: Free Buffer %u", static_cast<unsigned>(errno));
    Close();
    return false;
}

unsigned SystemSerialLine::NoPortCode() const {
    return static_cast<unsigned>(EBADF);
}

long SystemSerialLine::WriteAll(const uint8_t* bytes, unsigned count, const LinkClock& clock, Trace& trace) {
    const Deadline limit(clock, SerialTransferLimitMs);
    unsigned written = 0;
    bool stalled = false;
    while (written < count && !stalled) {
        pollfd pfd{static_cast<int>(Port), POLLOUT, 0};
        const int ready = poll(&pfd, 1, limit.RemainingMs());
        if (ready < 0 && errno != EINTR) {
            trace.Format("Serial Error Timeout WriteFile: %u", static_cast<unsigned>(errno));
            tcflush(Port, TCOFLUSH);
            return -1;
        }
        if (ready <= 0) {
            if (limit.Expired()) {
                trace.Format("Serial Error Timeout WriteFile: %u", 0u);
                tcflush(Port, TCOFLUSH);
                return -1;
            }
            continue;
        }
        const ssize_t n = write(Port, bytes + written, count - written);
        if (n > 0) {
            written += static_cast<unsigned>(n);
        } else if (n == 0) {
            stalled = true;
        } else if ((errno != EAGAIN && errno != EINTR) || HungUp(pfd.revents)) {
            const int error = (errno == EAGAIN || errno == EINTR) ? EIO : errno;
            trace.Format("Serial Error WriteFile: %u", static_cast<unsigned>(error));
            tcflush(Port, TCOFLUSH);
            return -1;
        }
    }
    if (written != count) {
        return static_cast<long>(written);
    }
    if (!WaitUntilSent(static_cast<int>(Port), baud_ > 0 ? baud_ : 1200, limit)) {
        trace.Format("Serial Error Timeout WriteFile: %u", 0u);
        tcflush(Port, TCOFLUSH);
        return -1;
    }
    return static_cast<long>(written);
}

int SystemSerialLine::WaitForBytes(uint8_t* buffer, int capacity, int waitMs, int /*abandonMs*/, Trace& trace,
                                   unsigned* /*timeoutCode*/) {
    // poll() keeps its limit: nothing here can overrun the transfer limit.
    pollfd pfd{static_cast<int>(Port), POLLIN, 0};
    const int ready = poll(&pfd, 1, waitMs);
    if (ready < 0 && errno != EINTR) {
        trace.Format("Serial Error Timeout ReadFile: %u", static_cast<unsigned>(errno));
        tcflush(Port, TCIFLUSH);
        return -1;
    }
    if (ready <= 0) {
        return 0;
    }
    const ssize_t n = read(Port, buffer, static_cast<size_t>(capacity));
    if (n > 0) {
        return static_cast<int>(n);
    }
    if ((n < 0 && errno != EAGAIN && errno != EINTR) || HungUp(pfd.revents)) {
        const int error = (n < 0 && errno != EAGAIN && errno != EINTR) ? errno : EIO;
        trace.Format("Serial Error ReadFile: %u", static_cast<unsigned>(error));
        return -1;
    }
    return 0;
}

void SystemSerialLine::FlushInput() {
    tcflush(Port, TCIFLUSH);
}

}  // namespace ondravel
