/*
 * Wraps one listening socket and at most one client socket on a loopback address. Listen opens the
 * listener, Accept turns a waiting connection into the current client, and Read and DropClient act
 * on that client. A descriptor of -1 means not open, which lets Close and DropClient be called
 * repeatedly. The sockets are non-blocking, so the caller is expected to poll before it reads or
 * accepts.
 */
#include "upssim/core/TcpTransport.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace ondravel {

TcpTransport::~TcpTransport() {
    Close();
}

namespace {

// The socket address of a numeric IPv4 or IPv6 text; false when it is neither.
bool ReadAddress(const std::string& address, int port, sockaddr_storage* storage, socklen_t* length) {
    *storage = sockaddr_storage{};
    auto* v4 = reinterpret_cast<sockaddr_in*>(storage);
    if (inet_pton(AF_INET, address.c_str(), &v4->sin_addr) == 1) {
        v4->sin_family = AF_INET;
        v4->sin_port = htons(static_cast<uint16_t>(port));
        *length = sizeof *v4;
        return true;
    }
    auto* v6 = reinterpret_cast<sockaddr_in6*>(storage);
    if (inet_pton(AF_INET6, address.c_str(), &v6->sin6_addr) == 1) {
        v6->sin6_family = AF_INET6;
        v6->sin6_port = htons(static_cast<uint16_t>(port));
        *length = sizeof *v6;
        return true;
    }
    return false;
}

// The port field lies in a family-specific structure and is in network byte order.
uint16_t BoundPort(const sockaddr_storage& storage) {
    return storage.ss_family == AF_INET6 ? ntohs(reinterpret_cast<const sockaddr_in6&>(storage).sin6_port)
                                         : ntohs(reinterpret_cast<const sockaddr_in&>(storage).sin_port);
}

}  // namespace

bool IsLoopbackAddress(const std::string& address) {
    in_addr v4{};
    if (inet_pton(AF_INET, address.c_str(), &v4) == 1) {
        return (ntohl(v4.s_addr) >> 24) == 127;
    }
    in6_addr v6{};
    return inet_pton(AF_INET6, address.c_str(), &v6) == 1 && IN6_IS_ADDR_LOOPBACK(&v6);
}

bool TcpTransport::Listen(int port, const std::string& address) {
    // Even a call that then fails has ended the earlier listener and client.
    Close();
    sockaddr_storage storage{};
    socklen_t length = 0;
    // The port range is checked before the cast to 16 bits, where 65536 would turn into 0.
    if (port < 0 || port > 65535 || !IsLoopbackAddress(address) ||
        !ReadAddress(address, port, &storage, &length)) {
        return false;
    }
    const int listener = socket(storage.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (listener < 0) {
        return false;
    }
    const int on = 1;
    setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    // getsockname overwrites `storage` with the address actually bound, which is how the port
    // chosen for 0 becomes known.
    if (bind(listener, reinterpret_cast<sockaddr*>(&storage), length) != 0 || listen(listener, 4) != 0 ||
        getsockname(listener, reinterpret_cast<sockaddr*>(&storage), &length) != 0) {
        close(listener);
        return false;
    }
    listener_ = listener;
    port_ = BoundPort(storage);
    return true;
}

void TcpTransport::Close() {
    DropClient();
    if (listener_ >= 0) {
        close(listener_);
        listener_ = -1;
    }
    port_ = 0;
}

bool TcpTransport::Accept() {
    const int client = accept4(listener_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (client < 0) {
        return false;
    }
    const int on = 1;
    setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    // Done only after accept4 succeeded, so a failed accept leaves the current client alone.
    DropClient();
    client_ = client;
    return true;
}

void TcpTransport::DropClient() {
    if (client_ >= 0) {
        close(client_);
        client_ = -1;
    }
}

TcpTransport::ReadResult TcpTransport::Read(Bytes* bytes) {
    uint8_t buffer[4096];
    // Takes at most 4096 bytes; the remainder stays in the socket and the next poll reports it
    // again.
    const ssize_t got = recv(client_, buffer, sizeof buffer, 0);
    if (got > 0) {
        bytes->insert(bytes->end(), buffer, buffer + got);
        return ReadResult::Data;
    }
    if (got < 0 && (errno == EAGAIN || errno == EINTR)) {
        return ReadResult::Nothing;
    }
    // Reached on 0, the end of the stream, and on errors other than the two above.
    return ReadResult::Closed;
}

}  // namespace ondravel
