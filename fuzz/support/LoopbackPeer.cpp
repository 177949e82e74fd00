/*
 * Plays the far end of a TCP connection on the loopback interface. The constructor listens and
 * learns its port, which the client needs before it can connect; Serve then takes one connection
 * and alternates between receiving a request and sending the source's answer. The listener stays
 * open between calls, so Serve can be run again.
 */
#include "LoopbackPeer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>

namespace {

// Long beside a loopback answer, short enough that a lost request never stalls the fuzzer for long.
constexpr int IdleLimitMs = 2000;

bool WaitReadable(int fd) {
    pollfd p{fd, POLLIN, 0};
    // A closed connection counts as readable too; recv then returns 0 and ends the loop in Serve.
    return poll(&p, 1, IdleLimitMs) == 1;
}

void SendAll(int fd, const AnswerBytes& bytes) {
    size_t sent = 0;
    while (sent < bytes.size()) {
        // send may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a write to a
        // closed connection into an error instead of a SIGPIPE that would end the process.
        const ssize_t n = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) {
            return;
        }
        sent += static_cast<size_t>(n);
    }
}

}  // namespace

LoopbackPeer::LoopbackPeer() {
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    // The port is still 0 here, so bind picks a free one and getsockname reads it back.
    if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
        listen(listener_, 4) != 0 ||
        getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
        std::abort();  // no loopback: the target cannot run
    }
    port_ = ntohs(address.sin_port);
}

LoopbackPeer::~LoopbackPeer() {
    close(listener_);
}

void LoopbackPeer::Serve(AnswerSource& source) {
    if (!WaitReadable(listener_)) {
        return;
    }
    const int fd = accept(listener_, nullptr, nullptr);
    if (fd < 0) {
        return;
    }
    const int one = 1;
    // Small answers go out at once instead of waiting for earlier data to be acknowledged.
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    uint8_t request[4096];
    AnswerBytes answer;
    while (WaitReadable(fd)) {
        const ssize_t n = recv(fd, request, sizeof request, 0);
        if (n <= 0) {
            break;
        }
        const int length = static_cast<int>(n);
        if (!source.Next(request, length, VorneExpectedLength(request, length), &answer)) {
            break;
        }
        SendAll(fd, answer);
    }
    close(fd);
}

int VorneExpectedLength(const uint8_t* request, int length) {
    if (length == 1) {
        return 103;  // identification and history
    }
    if (length == 5) {
        return request[1] == 0x72 ? 130 : 1;  // memory block by number, or the opening
    }
    return 129;  // address read
}
