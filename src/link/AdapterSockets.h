#pragma once
// The sockets calls the network link makes to reach its adapter, so that the link's rules and trace
// lines run the same over the system's sockets (SystemAdapterSockets.h) and over an in-memory
// connection to a simulated UPS. Which one a download uses comes from its LinkEnvironment. Each object
// serves one link; sockets are the numbers it hands out (-1: none).
//
// Error convention: the codes of each call below (those of the platform's functions declared in
// SystemAdapterSockets.h, which the system's calls are); nothing traces, nothing throws.

#include <cstddef>
#include <cstdint>

namespace ondravel {

// An IPv4 socket address as the system lays it out (16 bytes): family, port and address in network
// byte order, then padding.
constexpr uint16_t Ipv4Family = 2;  // AF_INET on every system the program builds for

struct Ipv4SocketAddress {
    uint16_t Family = 0;
    uint16_t Port = 0;
    uint32_t Address = 0;
    uint8_t Zero[8] = {};
};

// What the sockets library says of itself once started.
struct SocketLibraryInfo {
    unsigned VersionHigh = 0;
    unsigned VersionLow = 0;
    char Status[130] = {};
    unsigned MaxSockets = 0;
    unsigned MaxUdpDatagram = 0;
};

class AdapterSockets {
  public:
    virtual ~AdapterSockets() = default;

    // Starts the sockets library asking for version 1.1; false when it cannot be started.
    virtual bool StartLibrary(SocketLibraryInfo* info) = 0;
    // Releases one start of the sockets library.
    virtual void ReleaseLibrary() = 0;
    // The local host's name, NUL-terminated within `size` bytes (empty when the system cannot say).
    virtual void LocalHostName(char* name, size_t size) = 0;
    // A host name's first IPv4 address (network byte order); false when it does not resolve.
    virtual bool ResolveHostName(const char* name, uint32_t* address) = 0;
    // A new TCP stream socket, or -1 (the reason, as text, goes to `error`).
    virtual intptr_t OpenStream(char* error, size_t errorSize) = 0;
    // Starts a connection without waiting: 1 connected at once, 0 under way, -1 refused or failed.
    virtual int BeginConnect(intptr_t socket, const Ipv4SocketAddress& address) = 0;
    // The same two for an adapter at an IPv6 address (16 bytes as stored, port in network byte order).
    // Where there is no IPv6 (an in-memory connection), no such socket opens: -1 with the reason.
    virtual intptr_t OpenStreamIpv6(char* error, size_t errorSize);
    virtual int BeginConnectIpv6(intptr_t socket, const uint8_t* address, uint16_t port);
    // Waits up to `ms` for a connection under way: 1 connected, 0 not yet, -1 failed, -2 interrupted.
    virtual int WaitConnected(intptr_t socket, int ms) = 0;
    // Ends the connecting (the socket is back in blocking mode).
    virtual void EndConnect(intptr_t socket) = 0;
    // Sends every byte within `limitMs`; false with the system's error code in `error`.
    virtual bool Send(intptr_t socket, const uint8_t* bytes, int count, int limitMs, unsigned* error) = 0;
    // Waits up to `limitMs` for bytes and takes those waiting (at most `capacity`), with their source:
    // the count (> 0), 0 when nothing came, -1 reception failed or connection closed, -2 interrupted.
    virtual int Receive(intptr_t socket, uint8_t* buffer, int capacity, int limitMs,
                        Ipv4SocketAddress* source) = 0;
    // Closes a socket (`shutDown`: ends the connection in both directions first). False when the
    // system reported an error closing it (it is gone either way).
    virtual bool Close(intptr_t socket, bool shutDown) = 0;
};

}  // namespace ondravel
