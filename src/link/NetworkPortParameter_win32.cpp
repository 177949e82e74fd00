// The network link's sockets calls on Windows Sockets. The socket stays in blocking mode; every wait is
// a select() with a limit (select rather than WSAPoll, which on some Windows releases never reports a
// refused connection).

#include <winsock2.h>
#include <ws2tcpip.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "link/Deadline.h"
#include "link/SystemAdapterSockets.h"

namespace ondravel {

namespace {

constexpr WORD RequestedVersion = 0x0101;  // Windows Sockets 1.1
constexpr intptr_t NoSocket = -1;          // INVALID_SOCKET's value

static_assert(sizeof(Ipv4SocketAddress) == sizeof(sockaddr_in), "the socket address keeps the system's size");

SOCKET AsSocket(intptr_t socket) {
    return static_cast<SOCKET>(socket);
}

sockaddr_in ToSystem(const Ipv4SocketAddress& address) {
    sockaddr_in system{};
    system.sin_family = AF_INET;
    system.sin_port = address.Port;
    system.sin_addr.s_addr = address.Address;
    return system;
}

timeval ToTimeval(int ms) {
    timeval wait{};
    wait.tv_sec = ms / 1000;
    wait.tv_usec = (ms % 1000) * 1000;
    return wait;
}

// 1 when the socket became ready for the wanted direction within `ms`, 0 when not, -1 on an error.
// `failed` given: the wait is for a connection attempt, whose failure shows in the exception set. Only
// then is that set watched: on a connected socket it means out-of-band data, which would end a wait for
// received bytes with none to take.
int WaitFor(SOCKET socket, bool forWriting, int ms, bool* failed) {
    fd_set ready;
    fd_set errors;
    FD_ZERO(&ready);
    FD_ZERO(&errors);
    FD_SET(socket, &ready);
    FD_SET(socket, &errors);
    timeval wait = ToTimeval(ms);
    const int result = select(0, forWriting ? nullptr : &ready, forWriting ? &ready : nullptr,
                              failed != nullptr ? &errors : nullptr, &wait);
    if (failed != nullptr) {
        *failed = result > 0 && FD_ISSET(socket, &errors);
    }
    return result == SOCKET_ERROR ? -1 : (result > 0 ? 1 : 0);
}

void SetBlocking(SOCKET socket, bool blocking) {
    u_long nonBlocking = blocking ? 0 : 1;
    ioctlsocket(socket, FIONBIO, &nonBlocking);
}

}  // namespace

bool StartSocketLibrary(SocketLibraryInfo* info) {
    WSADATA data{};
    if (WSAStartup(RequestedVersion, &data) != 0) {
        return false;
    }
    info->VersionHigh = HIBYTE(data.wHighVersion);
    info->VersionLow = LOBYTE(data.wHighVersion);
    std::snprintf(info->Status, sizeof(info->Status), "%s", data.szSystemStatus);
    info->MaxSockets = data.iMaxSockets;
    info->MaxUdpDatagram = data.iMaxUdpDg;
    return true;
}

void ReleaseSocketLibrary() {
    WSACleanup();
}

void LocalHostName(char* name, size_t size) {
    if (gethostname(name, static_cast<int>(size - 1)) != 0) {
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

// The resolver's words for its code; FormatMessage's text ends with a line end, dropped here.
std::string ResolverReason(int code) {
    std::string text = gai_strerrorA(code);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) {
        text.pop_back();
    }
    return text;
}

bool ResolveStarted(const std::string& name, std::string* address, std::string* reason) {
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
            const auto* ipv4 = reinterpret_cast<const sockaddr_in*>(entry->ai_addr);
            const unsigned char* bytes = reinterpret_cast<const unsigned char*>(&ipv4->sin_addr);
            char text[16] = {};
            std::snprintf(text, sizeof(text), "%u.%u.%u.%u", bytes[0], bytes[1], bytes[2], bytes[3]);
            *address = text;
            resolved = true;
        }
    }
    freeaddrinfo(found);
    if (!resolved) {
        *reason = "no IPv4 address";
    }
    return resolved;
}

}  // namespace

bool ResolveAdapterHost(const std::string& name, std::string* address, std::string* reason) {
    // getaddrinfo needs the library started; this start is released before returning.
    WSADATA data{};
    if (WSAStartup(MAKEWORD(2, 2), &data) != 0) {
        *reason = "the sockets library cannot be started";
        return false;
    }
    const bool resolved = ResolveStarted(name, address, reason);
    WSACleanup();
    return resolved;
}

uint32_t ParseDottedAddress(const char* text) {
    return inet_addr(text);
}

intptr_t OpenStreamSocket(char* error, size_t errorSize) {
    const SOCKET socket = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (socket == INVALID_SOCKET) {
        std::snprintf(error, errorSize, "Windows Sockets error %d", WSAGetLastError());
        return NoSocket;
    }
    // A program started by this one must not inherit the connection.
    SetHandleInformation(reinterpret_cast<HANDLE>(socket), HANDLE_FLAG_INHERIT, 0);
    // Requests are short and each waits for its answer: send every one at once.
    BOOL one = TRUE;
    setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&one), sizeof(one));
    return static_cast<intptr_t>(socket);
}

bool ParseIpv6Address(const char* text, uint8_t* address) {
    // Called with the library started (Connect and Send come after Startup).
    in6_addr parsed{};
    if (inet_pton(AF_INET6, text, &parsed) != 1) {
        return false;
    }
    std::memcpy(address, &parsed, sizeof(parsed));
    return true;
}

intptr_t OpenStreamSocketIpv6(char* error, size_t errorSize) {
    const SOCKET socket = ::socket(AF_INET6, SOCK_STREAM, IPPROTO_TCP);
    if (socket == INVALID_SOCKET) {
        std::snprintf(error, errorSize, "Windows Sockets error %d", WSAGetLastError());
        return NoSocket;
    }
    SetHandleInformation(reinterpret_cast<HANDLE>(socket), HANDLE_FLAG_INHERIT, 0);
    BOOL one = TRUE;
    setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&one), sizeof(one));
    return static_cast<intptr_t>(socket);
}

int BeginConnectIpv6(intptr_t socket, const uint8_t* address, uint16_t port) {
    const SOCKET s = AsSocket(socket);
    sockaddr_in6 system{};
    system.sin6_family = AF_INET6;
    system.sin6_port = port;
    std::memcpy(&system.sin6_addr, address, sizeof(system.sin6_addr));
    SetBlocking(s, false);
    if (connect(s, reinterpret_cast<const sockaddr*>(&system), sizeof(system)) == 0) {
        return 1;
    }
    return WSAGetLastError() == WSAEWOULDBLOCK ? 0 : -1;
}

int BeginConnect(intptr_t socket, const Ipv4SocketAddress& address) {
    const SOCKET s = AsSocket(socket);
    const sockaddr_in system = ToSystem(address);
    SetBlocking(s, false);
    if (connect(s, reinterpret_cast<const sockaddr*>(&system), sizeof(system)) == 0) {
        return 1;
    }
    return WSAGetLastError() == WSAEWOULDBLOCK ? 0 : -1;
}

int WaitConnected(intptr_t socket, int ms) {
    const SOCKET s = AsSocket(socket);
    bool failed = false;
    const int ready = WaitFor(s, true, ms, &failed);
    if (ready <= 0) {
        return ready;
    }
    int result = 0;
    int length = sizeof(result);
    return !failed && getsockopt(s, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&result), &length) == 0 &&
                   result == 0
               ? 1
               : -1;
}

void EndConnect(intptr_t socket) {
    SetBlocking(AsSocket(socket), true);
}

bool SendOnSocket(intptr_t socket, const uint8_t* bytes, int count, int limitMs, unsigned* error) {
    const SOCKET s = AsSocket(socket);
    // The system's sockets wait on the machine's own clock, whatever clock the link reads.
    SteadyTime steady;
    const Deadline limit(LinkClock(steady), limitMs);
    int sent = 0;
    while (sent < count) {
        // Only a socket with room is written to, so the blocking send cannot outlast the limit.
        const int ready = WaitFor(s, true, limit.RemainingMs(), nullptr);
        if (ready < 0) {
            *error = static_cast<unsigned>(WSAGetLastError());
            return false;
        }
        if (ready == 0) {
            *error = WSAETIMEDOUT;
            return false;
        }
        const int n = send(s, reinterpret_cast<const char*>(bytes + sent), count - sent, 0);
        if (n == SOCKET_ERROR) {
            *error = static_cast<unsigned>(WSAGetLastError());
            return false;
        }
        sent += n;
    }
    return true;
}

int ReceiveOnSocket(intptr_t socket, uint8_t* buffer, int capacity, int limitMs, Ipv4SocketAddress* source) {
    const SOCKET s = AsSocket(socket);
    const int ready = WaitFor(s, false, limitMs, nullptr);
    if (ready == 0) {
        return 0;
    }
    if (ready < 0) {
        return WSAGetLastError() == WSAEINTR ? -2 : -1;
    }
    // Readable: bytes are waiting, or the connection was closed or reset.
    // Room for any source: a connection to an IPv6 adapter has a longer one.
    sockaddr_storage from{};
    int length = sizeof(from);
    const int n = recvfrom(s, reinterpret_cast<char*>(buffer), capacity, 0,
                           reinterpret_cast<sockaddr*>(&from), &length);
    if (n > 0) {
        if (from.ss_family == 0) {
            // Windows leaves the source of a connected stream socket unfilled: it is the peer.
            length = sizeof(from);
            getpeername(s, reinterpret_cast<sockaddr*>(&from), &length);
        }
        const auto* ipv4 = reinterpret_cast<const sockaddr_in*>(&from);
        source->Family = from.ss_family;
        source->Port = from.ss_family == AF_INET ? ipv4->sin_port : 0;
        source->Address = from.ss_family == AF_INET ? ipv4->sin_addr.s_addr : 0;
        return n;
    }
    if (n == 0) {
        return -1;
    }
    const int error = WSAGetLastError();
    return error == WSAEWOULDBLOCK || error == WSAEINTR ? -2 : -1;
}

bool CloseSocket(intptr_t socket, bool shutDown) {
    if (shutDown) {
        shutdown(AsSocket(socket), SD_BOTH);
    }
    return closesocket(AsSocket(socket)) == 0;
}

}  // namespace ondravel
