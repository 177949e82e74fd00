/*
 * Plays the far end of a loopback TCP connection with plain sockets. ListenOnLoopback opens the
 * listening socket for both TcpPeer and UnusedPort. Accept stores the connection that Write, Read,
 * Close and Reset then work on, with -1 standing for no connection. ConnectedLink joins a peer and
 * a link on a single thread.
 */
#include "TcpPeer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

namespace ondravel {

namespace {

// Binding with port 0 lets the kernel choose a free port, so getsockname must follow bind to learn
// the number. On failure `*port` is left untouched.
int ListenOnLoopback(int* port) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        listen(fd, 4) != 0 || getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        if (fd >= 0) {
            close(fd);
        }
        return -1;
    }
    *port = ntohs(address.sin_port);
    return fd;
}

}  // namespace

TcpPeer::TcpPeer() {
    listener_ = ListenOnLoopback(&port_);
}

TcpPeer::~TcpPeer() {
    Close();
    if (listener_ >= 0) {
        close(listener_);
    }
}

bool TcpPeer::Accept(int waitMs) {
    // poll skips a negative descriptor, so without a listener this waits out the time and returns
    // false.
    pollfd pfd{listener_, POLLIN, 0};
    if (poll(&pfd, 1, waitMs) <= 0) {
        return false;
    }
    connection_ = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    return connection_ >= 0;
}

void TcpPeer::Write(const Bytes& bytes) {
    size_t done = 0;
    while (connection_ >= 0 && done < bytes.size()) {
        // MSG_NOSIGNAL turns a write to a closed connection into an error; otherwise SIGPIPE would
        // end the test process. send may take only part, hence the loop.
        const ssize_t n = send(connection_, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n <= 0) {
            return;
        }
        done += static_cast<size_t>(n);
    }
}

Bytes TcpPeer::Read(int waitMs) {
    Bytes got;
    int wait = waitMs;
    for (;;) {
        pollfd pfd{connection_, POLLIN, 0};
        if (poll(&pfd, 1, wait) <= 0) {
            return got;
        }
        uint8_t chunk[4096];
        const ssize_t n = recv(connection_, chunk, sizeof chunk, 0);
        if (n <= 0) {
            return got;
        }
        got.insert(got.end(), chunk, chunk + n);
        wait = 100;
    }
}

void TcpPeer::Close() {
    if (connection_ >= 0) {
        close(connection_);
        connection_ = -1;
    }
}

void TcpPeer::Reset() {
    if (connection_ >= 0) {
        // Linger on with zero seconds makes close discard unsent data and send RST, so it must be
        // set before Close.
        linger abort{1, 0};
        setsockopt(connection_, SOL_SOCKET, SO_LINGER, &abort, sizeof(abort));
        Close();
    }
}

int UnusedPort() {
    int port = 0;
    const int fd = ListenOnLoopback(&port);
    if (fd >= 0) {
        close(fd);
    }
    return port;
}

ConnectedLink::ConnectedLink() {
    link.Port = peer.Port();
    std::strcpy(link.IpAddress, "127.0.0.1");
    // The kernel completes the handshake from the listen backlog, so Connect can return before
    // Accept is called.
    connected = link.Startup() == 0 && link.Connect() && peer.Accept(2000);
}

ConnectedLink::~ConnectedLink() {
    link.Close();
}

}  // namespace ondravel
