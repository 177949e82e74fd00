/*
 * Holds one listening socket and at most one client socket, both non-blocking, with -1 standing
 * for none. Listen must succeed before Accept can take a client, and Read then tells whether that
 * client sent bytes, is idle or is gone. Read closes nothing itself: after Closed the descriptor
 * stays open until DropClient, Close or the next successful Accept.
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

bool TcpTransport::Listen(int port) {
    Close();
    if (port < 0 || port > 65535) {
        return false;
    }
    const int listener = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (listener < 0) {
        return false;
    }
    const int on = 1;
    // Lets a fixed port be bound again while connections of an earlier run still linger in
    // TIME_WAIT.
    setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener, 4) != 0 ||
        getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        close(listener);
        return false;
    }
    listener_ = listener;
    // For port 0 the kernel chose the port, and getsockname has put it into the address.
    port_ = ntohs(address.sin_port);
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
    // The old client goes only once the new one is in hand, so a failed accept leaves it
    // connected.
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
    const ssize_t got = recv(client_, buffer, sizeof buffer, 0);
    if (got > 0) {
        bytes->insert(bytes->end(), buffer, buffer + got);
        return ReadResult::Data;
    }
    // No bytes yet, or a signal cut in: the connection still stands. A result of 0, the end of the
    // stream, falls through to Closed.
    if (got < 0 && (errno == EAGAIN || errno == EINTR)) {
        return ReadResult::Nothing;
    }
    return ReadResult::Closed;
}

}  // namespace ondravel
