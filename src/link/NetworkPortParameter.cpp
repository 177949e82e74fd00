// The network link on BSD sockets. The socket stays in blocking mode; every wait is a poll() with a
// limit, so a silent or vanished adapter costs no processor time and ends the call in bounded time.

#include "link/NetworkPortParameter.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/Trace.h"
#include "link/Deadline.h"
#include "link/Frames.h"

namespace {

// Bytes of a request shown in the trace; a longer request's dump line ends with " ...".
constexpr int SendDumpLimit = 30;
// Largest payload of one UDP datagram over IPv4, reported for the adapter's older UDP mode.
constexpr unsigned MaxUdpDatagram = 65507;
constexpr unsigned ConnectFailedCode = static_cast<unsigned>(-1);

unsigned MaxSockets() {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY ||
        limit.rlim_cur > UINT_MAX) {
        return UINT_MAX;
    }
    return static_cast<unsigned>(limit.rlim_cur);
}

// The first address of a host entry, or false when it has none.
bool FirstAddress(const hostent* host, uint32_t* address) {
    if (host == nullptr || host->h_addrtype != AF_INET || host->h_addr_list == nullptr ||
        host->h_addr_list[0] == nullptr) {
        return false;
    }
    std::memcpy(address, host->h_addr_list[0], sizeof(*address));
    return true;
}

// The local host's name, NUL-terminated within `size` bytes (empty when the system cannot say).
void LocalHostName(char* name, size_t size) {
    if (gethostname(name, size - 1) != 0) {
        name[0] = '\0';
    }
    name[size - 1] = '\0';
}

// Connects `fd` within `limitMs`; the socket is left in blocking mode either way.
bool ConnectWithin(int fd, const sockaddr_in& address, int limitMs) {
    const int flags = fcntl(fd, F_GETFL);
    fcntl(fd, F_SETFL, flags | O_NONBLOCK);
    bool connected = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    if (!connected && errno == EINPROGRESS) {
        const Deadline limit(limitMs);
        for (;;) {
            pollfd pfd{fd, POLLOUT, 0};
            const int ready = poll(&pfd, 1, limit.RemainingMs());
            if (ready < 0 && errno == EINTR && !limit.Expired()) {
                continue;
            }
            int error = 0;
            socklen_t length = sizeof(error);
            connected = ready > 0 && getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
            break;
        }
    }
    fcntl(fd, F_SETFL, flags);
    return connected;
}

// Sends all bytes, waiting at most `limitMs` for room in the socket's queue. MSG_NOSIGNAL: a peer
// that has gone away gives an error here instead of SIGPIPE ending the program.
bool SendAll(int fd, const uint8_t* bytes, int count, int limitMs) {
    const Deadline limit(limitMs);
    int sent = 0;
    while (sent < count) {
        const ssize_t n =
            send(fd, bytes + sent, static_cast<size_t>(count - sent), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n >= 0) {
            sent += static_cast<int>(n);
            continue;
        }
        if (errno == EINTR) {
            continue;
        }
        if (errno != EAGAIN && errno != EWOULDBLOCK) {
            return false;
        }
        pollfd pfd{fd, POLLOUT, 0};
        if (limit.Expired() || poll(&pfd, 1, limit.RemainingMs()) == 0) {
            errno = ETIMEDOUT;
            return false;
        }
    }
    return true;
}

}  // namespace

NetworkPortParameter::NetworkPortParameter() = default;

int NetworkPortParameter::Startup() {
    if (StartupState == 2) {
        return 0;
    }
    StartupState = 1;
    // The opening line keeps its fixed wording so traces read the same on every system; there is no
    // sockets library to load here, and the lines that follow describe what the system offers instead.
    TraceText("\nOpen WINSOCK.DLL ... ");
    TraceFormat("   \nVersion: %u.%u", 1u, 1u);
    TraceFormat("   \nStatus: %s", "Running");
    TraceFormat("   \nMax.sockets: %u", MaxSockets());
    TraceFormat("   \nMax.UDP datagram size: %u", MaxUdpDatagram);
    TraceText("   \nLocal IP address: ");
    char name[201];
    LocalHostName(name, sizeof(name));
    uint32_t local = 0;
    if (FirstAddress(LookUpHost(name), &local)) {
        TraceText(DottedText(local));
    }
    TraceText("  ");
    TraceText(name);
    TraceText("\n\n");
    StartupState = 2;
    return 0;
}

bool NetworkPortParameter::Connect() {
    if (Socket >= 0) {
        close(Socket);
        Socket = -1;
    }
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
    if (fd < 0) {
        std::fprintf(stderr, "TCP socket: %s\n", std::strerror(errno));
        return false;
    }
    // Requests are short and each waits for its answer: send every one at once.
    int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));

    const std::string address(IpAddress, strnlen(IpAddress, sizeof(IpAddress)));
    sockaddr_in adapter{};
    adapter.sin_family = AF_INET;
    adapter.sin_port = htons(static_cast<uint16_t>(Port & 0xFFFF));
    adapter.sin_addr.s_addr = inet_addr(address.c_str());  // dotted numbers only: names are not looked up

    LocalHostName(HostName, sizeof(HostName));
    uint32_t local = 0;
    if (FirstAddress(LookUpHost(HostName), &local)) {
        std::snprintf(LocalAddressText, sizeof(LocalAddressText), "%s", DottedText(local));
    }
    std::snprintf(TextBuffer, sizeof(TextBuffer), "%.200s [%s] ... ", HostName, LocalAddressText);
    TraceText(TextBuffer);

    // An address text that is not dotted numbers converts to all ones: nothing to connect to.
    if (adapter.sin_addr.s_addr != INADDR_NONE && ConnectWithin(fd, adapter, ConnectLimitMs)) {
        Socket = fd;
        return true;
    }
    std::snprintf(TextBuffer, sizeof(TextBuffer), "\n\rBind UDP socket on port %u error %u [%X] !",
                  static_cast<unsigned>(Port), ConnectFailedCode, ConnectFailedCode);
    TraceText(TextBuffer);
    close(fd);
    Socket = -1;
    return false;
}

int NetworkPortParameter::Send(const uint8_t* bytes, int count) {
    if (Socket < 0) {
        return 9;
    }
    char address[sizeof(IpAddress) + 1] = {};
    std::memcpy(address, IpAddress, sizeof(IpAddress));
    uint32_t resolved = 0;
    if (FirstAddress(LookUpHost(address), &resolved)) {
        std::snprintf(IpAddress, sizeof(IpAddress), "%s", DottedText(resolved));
        std::snprintf(address, sizeof(address), "%s", IpAddress);
    }
    const in_addr_t destination = inet_addr(address);
    if (destination == INADDR_NONE) {
        std::snprintf(TextBuffer, sizeof(TextBuffer), "ERROR  : Bad request IP address [%s]", address);
        TraceHeader(TextBuffer);
        return 1;
    }
    if (count < 0 || count > NetworkBufferSize) {
        // Nothing beyond the request buffer is ever read or sent.
        std::snprintf(TextBuffer, sizeof(TextBuffer), "ERROR  : Bad request length [%d]", count);
        TraceHeader(TextBuffer);
        return 1;
    }
    Destination = sockaddr_in{};
    Destination.sin_family = AF_INET;
    Destination.sin_port = htons(static_cast<uint16_t>(Port & 0xFFFF));
    Destination.sin_addr.s_addr = destination;
    SendLength = count;
    std::memcpy(SendBuffer, bytes, static_cast<size_t>(count));
    std::snprintf(DestinationText, sizeof(DestinationText), "%s", DottedText(Destination.sin_addr.s_addr));

    std::snprintf(TextBuffer, sizeof(TextBuffer), "UDP  : Send REQUEST packet to [%s] ... OK ",
                  DestinationText);
    TraceHeader(TextBuffer);
    std::snprintf(TextBuffer, sizeof(TextBuffer), "sent %d bytes to %s: \n", SendLength, DestinationText);
    TraceHeader(TextBuffer);
    const int dumped = std::min(SendLength, SendDumpLimit);
    for (int i = 0; i < dumped; ++i) {
        TraceByte(SendBuffer[i], TraceSent);
    }
    TraceByte(0, SendLength > SendDumpLimit ? TraceEndContinued : TraceEnd);

    // The socket is connected: the bytes go to the adapter whatever Destination says.
    if (!SendAll(Socket, SendBuffer, SendLength, ConnectLimitMs)) {
        std::snprintf(TextBuffer, sizeof(TextBuffer), " Function: sendto Error: %u ",
                      static_cast<unsigned>(errno));
        TraceText(TextBuffer);
    }
    return 0;
}

int NetworkPortParameter::Receive(uint8_t* buffer, int* count) {
    return ReceiveWithin(buffer, count, ReceiveLimitMs);
}

int NetworkPortParameter::ReceiveWithin(uint8_t* buffer, int* count, int limitMs) {
    const Deadline limit(limitMs);
    for (;;) {
        TraceText("@");
        if (Socket < 0) {
            return 2;
        }
        Source = sockaddr_in{};
        Source.sin_family = AF_INET;
        std::memset(buffer, 0, 4);
        pollfd pfd{Socket, POLLIN, 0};
        const int ready = poll(&pfd, 1, limit.RemainingMs());
        if (ready == 0 || (ready < 0 && errno == EINTR && limit.Expired())) {
            return 3;
        }
        if (ready < 0) {
            if (errno == EINTR) {
                continue;
            }
            return 4;
        }
        // Readable: bytes are waiting, or the connection was closed or reset.
        socklen_t length = sizeof(Source);
        const ssize_t n = recvfrom(Socket, buffer, NetworkBufferSize, MSG_DONTWAIT,
                                   reinterpret_cast<sockaddr*>(&Source), &length);
        if (n > 0) {
            std::snprintf(TextBuffer, sizeof(TextBuffer), "received %d bytes from %s: \n",
                          static_cast<int>(n), DestinationText);
            TraceHeader(TextBuffer);
            for (ssize_t i = 0; i < n; ++i) {
                TraceByte(buffer[i], TraceReceived);
            }
            TraceByte(0, TraceEnd);
            *count = static_cast<int>(n);
            return 0;
        }
        if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
            return 4;
        }
        if (limit.Expired()) {
            return 3;
        }
    }
}

int NetworkPortParameter::Close() {
    if (Socket >= 0) {
        shutdown(Socket, SHUT_RDWR);
        close(Socket);
        Socket = -1;
    }
    Cleanup();
    return 0;
}

void NetworkPortParameter::Cleanup() {}

void NetworkPortParameter::BuildHrRequest(uint8_t* frame, uint8_t selector) const {
    ::BuildHrRequest(frame, selector);
}

void NetworkPortParameter::BuildGwRequest(uint8_t* frame, uint8_t countChar, uint8_t areaChar,
                                          int address) const {
    ::BuildGwRequest(frame, countChar, areaChar, address);
}

const hostent* LookUpHost(const char* text) {
    if (text == nullptr) {
        return nullptr;
    }
    bool numeric = true;
    for (const char* p = text; *p != '\0' && numeric; ++p) {
        numeric = (*p >= '0' && *p <= '9') || *p == '.';
    }
    if (numeric) {
        return nullptr;
    }
    return gethostbyname(text);
}

const char* DottedText(uint32_t address) {
    static char text[16];
    uint8_t bytes[4];
    std::memcpy(bytes, &address, sizeof(bytes));
    std::snprintf(text, sizeof(text), "%d.%d.%d.%d", bytes[0], bytes[1], bytes[2], bytes[3]);
    return text;
}
