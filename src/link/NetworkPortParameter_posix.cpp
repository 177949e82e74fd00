// The network link's sockets calls on BSD sockets. The socket stays in blocking mode; every wait is a
// poll() with a limit.

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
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

#include "link/Deadline.h"
#include "link/SystemAdapterSockets.h"

namespace ondravel {

namespace {

// Largest payload of one UDP datagram over IPv4, reported for the adapter's older UDP mode.
constexpr unsigned MaxUdpDatagram = 65507;

static_assert(sizeof(Ipv4SocketAddress) == sizeof(sockaddr_in), "the socket address keeps the system's size");

unsigned MaxSockets() {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY ||
        limit.rlim_cur > UINT_MAX) {
        return UINT_MAX;
    }
    return static_cast<unsigned>(limit.rlim_cur);
}

sockaddr_in ToSystem(const Ipv4SocketAddress& address) {
    sockaddr_in system{};
    system.sin_family = AF_INET;
    system.sin_port = address.Port;
    system.sin_addr.s_addr = address.Address;
    return system;
}

int Fd(intptr_t socket) {
    return static_cast<int>(socket);
}

// Waits up to `ms` for `events` on the socket: 1 ready, 0 not within the time, -1 failed, -2 the wait
// was interrupted before it ended.
int PollFor(int fd, short events, int ms) {
    pollfd pfd{fd, events, 0};
    const int ready = poll(&pfd, 1, ms);
    if (ready < 0) {
        return errno == EINTR ? -2 : -1;
    }
    return ready > 0 ? 1 : 0;
}

}  // namespace

bool StartSocketLibrary(SocketLibraryInfo* info) {
    // There is no sockets library to load here: the lines describe what the system offers instead.
    info->VersionHigh = 1;
    info->VersionLow = 1;
    std::snprintf(info->Status, sizeof(info->Status), "%s", "Running");
    info->MaxSockets = MaxSockets();
    info->MaxUdpDatagram = MaxUdpDatagram;
    return true;
}

void ReleaseSocketLibrary() {}

void LocalHostName(char* name, size_t size) {
    if (gethostname(name, size - 1) != 0) {
        name[0] = '\0';
    }
    name[size - 1] = '\0';
}

// getaddrinfo, unlike gethostbyname, keeps no shared result: downloads on several threads may look
// names up at once.
bool ResolveHostName(const char* name, uint32_t* address) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(name, nullptr, &hints, &found) != 0 || found == nullptr) {
        return false;
    }
    bool resolved = false;
    for (const addrinfo* entry = found; entry != nullptr && !resolved; entry = entry->ai_next) {
        if (entry->ai_family == AF_INET && entry->ai_addr != nullptr) {
            *address = reinterpret_cast<const sockaddr_in*>(entry->ai_addr)->sin_addr.s_addr;
            resolved = true;
        }
    }
    freeaddrinfo(found);
    return resolved;
}

namespace {

std::string ResolverReason(int code) {
    return code == EAI_SYSTEM ? std::strerror(errno) : gai_strerror(code);
}

}  // namespace

bool ResolveAdapterHost(const std::string& name, std::string* address, std::string* reason) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const int code = getaddrinfo(name.c_str(), nullptr, &hints, &found);
    if (code != 0 || found == nullptr) {
        *reason = code != 0 ? ResolverReason(code) : "no address";
        return false;
    }
    bool resolved = false;
    for (const addrinfo* entry = found; entry != nullptr && !resolved; entry = entry->ai_next) {
        if (entry->ai_family == AF_INET && entry->ai_addr != nullptr) {
            char text[INET_ADDRSTRLEN] = {};
            const auto* ipv4 = reinterpret_cast<const sockaddr_in*>(entry->ai_addr);
            resolved = inet_ntop(AF_INET, &ipv4->sin_addr, text, sizeof(text)) != nullptr;
            *address = text;
        }
    }
    freeaddrinfo(found);
    if (!resolved) {
        *reason = "no IPv4 address";
    }
    return resolved;
}

uint32_t ParseDottedAddress(const char* text) {
    return inet_addr(text);
}

intptr_t OpenStreamSocket(char* error, size_t errorSize) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
    if (fd < 0) {
        std::snprintf(error, errorSize, "%s", std::strerror(errno));
        return -1;
    }
    // Requests are short and each waits for its answer: send every one at once.
    int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
    return fd;
}

bool ParseIpv6Address(const char* text, uint8_t* address) {
    in6_addr parsed{};
    if (inet_pton(AF_INET6, text, &parsed) != 1) {
        return false;
    }
    std::memcpy(address, &parsed, sizeof(parsed));
    return true;
}

intptr_t OpenStreamSocketIpv6(char* error, size_t errorSize) {
    const int fd = socket(AF_INET6, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
    if (fd < 0) {
        std::snprintf(error, errorSize, "%s", std::strerror(errno));
        return -1;
    }
    int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
    return fd;
}

int BeginConnectIpv6(intptr_t socket, const uint8_t* address, uint16_t port) {
    const int fd = Fd(socket);
    sockaddr_in6 system{};
    system.sin6_family = AF_INET6;
    system.sin6_port = port;
    std::memcpy(&system.sin6_addr, address, sizeof(system.sin6_addr));
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    if (connect(fd, reinterpret_cast<const sockaddr*>(&system), sizeof(system)) == 0) {
        return 1;
    }
    return errno == EINPROGRESS ? 0 : -1;
}

int BeginConnect(intptr_t socket, const Ipv4SocketAddress& address) {
    const int fd = Fd(socket);
    const sockaddr_in system = ToSystem(address);
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    if (connect(fd, reinterpret_cast<const sockaddr*>(&system), sizeof(system)) == 0) {
        return 1;
    }
    return errno == EINPROGRESS ? 0 : -1;
}

int WaitConnected(intptr_t socket, int ms) {
    const int fd = Fd(socket);
    const int ready = PollFor(fd, POLLOUT, ms);
    if (ready <= 0) {
        return ready;
    }
    int result = 0;
    socklen_t length = sizeof(result);
    return getsockopt(fd, SOL_SOCKET, SO_ERROR, &result, &length) == 0 && result == 0 ? 1 : -1;
}

void EndConnect(intptr_t socket) {
    const int fd = Fd(socket);
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
}

// MSG_NOSIGNAL: a peer that has gone away gives an error here instead of SIGPIPE ending the program.
bool SendOnSocket(intptr_t socket, const uint8_t* bytes, int count, int limitMs, unsigned* error) {
    const int fd = Fd(socket);
    // The system's sockets wait on the machine's own clock, whatever clock the link reads.
    SteadyTime steady;
    const Deadline limit(LinkClock(steady), limitMs);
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
            *error = static_cast<unsigned>(errno);
            return false;
        }
        if (limit.Expired() || PollFor(fd, POLLOUT, limit.RemainingMs()) == 0) {
            *error = ETIMEDOUT;
            return false;
        }
    }
    return true;
}

int ReceiveOnSocket(intptr_t socket, uint8_t* buffer, int capacity, int limitMs, Ipv4SocketAddress* source) {
    const int fd = Fd(socket);
    const int ready = PollFor(fd, POLLIN, limitMs);
    if (ready <= 0) {
        return ready;
    }
    // Readable: bytes are waiting, or the connection was closed or reset.
    sockaddr_in from{};
    socklen_t length = sizeof(from);
    const ssize_t n = recvfrom(fd, buffer, static_cast<size_t>(capacity), MSG_DONTWAIT,
                               reinterpret_cast<sockaddr*>(&from), &length);
    if (n > 0) {
        source->Family = from.sin_family;
        source->Port = from.sin_port;
        source->Address = from.sin_addr.s_addr;
        return static_cast<int>(n);
    }
    if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
        return -1;
    }
    return -2;  // woken without data: wait again while time is left
}

bool CloseSocket(intptr_t socket, bool shutDown) {
    if (shutDown) {
        shutdown(Fd(socket), SHUT_RDWR);
    }
    return close(Fd(socket)) == 0;
}

}  // namespace ondravel
