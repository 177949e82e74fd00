#include "upssim/core/InMemorySockets.h"

#include <cstdio>

namespace ondravel {

namespace {

// What stands for the socket's descriptor.
constexpr intptr_t InMemorySocket = 1;
// Linux's codes, the only system the simulator builds for.
constexpr unsigned BrokenPipe = 32;     // EPIPE
constexpr unsigned NotConnected = 107;  // ENOTCONN

}  // namespace

InMemorySockets::InMemorySockets(VirtualClock& clock, WirePeer& peer, int networkBaud)
    : wire_(clock, peer), peer_(peer), networkBaud_(networkBaud) {}

bool InMemorySockets::StartLibrary(SocketLibraryInfo* info) {
    return system_.StartLibrary(info);
}

void InMemorySockets::ReleaseLibrary() {
    system_.ReleaseLibrary();
}

void InMemorySockets::LocalHostName(char* name, size_t size) {
    system_.LocalHostName(name, size);
}

bool InMemorySockets::ResolveHostName(const char* name, uint32_t* address) {
    return system_.ResolveHostName(name, address);
}

intptr_t InMemorySockets::OpenStream(char* error, size_t errorSize) {
    if (socket_ >= 0) {
        std::snprintf(error, errorSize, "%s", "Too many open files");
        return -1;
    }
    socket_ = InMemorySocket;
    return socket_;
}

// The adapter always accepts, at once; the new connection starts with a clean line.
int InMemorySockets::BeginConnect(intptr_t socket, const Ipv4SocketAddress& /*address*/) {
    if (socket != socket_) {
        return -1;
    }
    wire_.Clear();
    peer_.Connected();
    connected_ = true;
    sendsAfterCut_ = 0;
    return 1;
}

int InMemorySockets::WaitConnected(intptr_t socket, int /*ms*/) {
    return socket == socket_ && connected_ ? 1 : -1;
}

void InMemorySockets::EndConnect(intptr_t /*socket*/) {}

// After the adapter cut the connection the first send still goes out (TCP learns of the cut from the
// answer to it); the later ones fail as the system's do.
bool InMemorySockets::Send(intptr_t socket, const uint8_t* bytes, int count, int /*limitMs*/,
                           unsigned* error) {
    if (socket != socket_ || !connected_) {
        *error = NotConnected;
        return false;
    }
    if (wire_.Cut() && ++sendsAfterCut_ > 1) {
        *error = BrokenPipe;
        return false;
    }
    wire_.Carry(bytes, static_cast<size_t>(count), 0, networkBaud_, true);
    return true;
}

int InMemorySockets::Receive(intptr_t socket, uint8_t* buffer, int capacity, int limitMs,
                             Ipv4SocketAddress* /*source*/) {
    if (socket != socket_ || !connected_) {
        return -1;
    }
    int taken = wire_.Take(buffer, capacity);
    if (taken == 0 && !wire_.CutReached()) {
        wire_.Wait(limitMs);
        taken = wire_.Take(buffer, capacity);
    }
    if (taken > 0) {
        return taken;
    }
    return wire_.CutReached() ? -1 : 0;
}

bool InMemorySockets::Close(intptr_t socket, bool /*shutDown*/) {
    if (socket != socket_) {
        return false;
    }
    wire_.Clear();
    connected_ = false;
    socket_ = -1;
    return true;
}

}  // namespace ondravel
