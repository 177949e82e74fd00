#pragma once
// The machine's own sockets (AdapterSockets.h): the platform's sockets calls, each bounded in time,
// declared below and provided by NetworkPortParameter_<platform>.cpp.

#include <cstddef>
#include <cstdint>
#include <string>

#include "link/AdapterSockets.h"

namespace ondravel {

// Starts the sockets library asking for version 1.1; false when it cannot be started.
bool StartSocketLibrary(SocketLibraryInfo* info);
// Releases one start of the sockets library.
void ReleaseSocketLibrary();
// The local host's name, NUL-terminated within `size` bytes (empty when the system cannot say).
void LocalHostName(char* name, size_t size);
// The platform's look-up of a host name's first IPv4 address (network byte order); false when it does
// not resolve. Safe on several threads at once (getaddrinfo).
bool ResolveHostName(const char* name, uint32_t* address);
// Resolves a host name once, for a link that is to open later with a numeric address: the first IPv4
// address of `name` as dotted text into `address`. False, with the resolver's own words for why in
// `reason` ("Name or service not known"), when it does not resolve. Safe on several threads at once;
// starts and releases the sockets library itself where there is one.
bool ResolveAdapterHost(const std::string& name, std::string* address, std::string* reason);
// An IPv6 address text ("::1", without brackets) as its 16 bytes; false when it is none.
bool ParseIpv6Address(const char* text, uint8_t* address);
// A new TCP stream socket for IPv6 with Nagle's delay off, or -1 (the reason in `error`).
intptr_t OpenStreamSocketIpv6(char* error, size_t errorSize);
// BeginConnect for an IPv6 address (16 bytes) and port (network byte order).
int BeginConnectIpv6(intptr_t socket, const uint8_t* address, uint16_t port);
// Dotted numeric text as an address in network byte order; AddressNone when it is not one.
uint32_t ParseDottedAddress(const char* text);
constexpr uint32_t AddressNone = 0xFFFFFFFFu;
// A new TCP stream socket with Nagle's delay off, or -1 (the reason, as text, goes to `error`).
intptr_t OpenStreamSocket(char* error, size_t errorSize);
// Starts a connection without waiting for it (the socket is made non-blocking): 1 connected at once,
// 0 under way, -1 refused or failed.
int BeginConnect(intptr_t socket, const Ipv4SocketAddress& address);
// Waits up to `ms` for a connection under way: 1 connected, 0 not yet, -1 failed, -2 the wait was
// interrupted before it ended.
int WaitConnected(intptr_t socket, int ms);
// Puts the socket back into blocking mode after BeginConnect.
void EndConnect(intptr_t socket);
// Sends every byte within `limitMs`; false with the system's error code in `error`.
bool SendOnSocket(intptr_t socket, const uint8_t* bytes, int count, int limitMs, unsigned* error);
// Waits up to `limitMs` for bytes and takes those waiting (at most `capacity`), with their source.
// Returns the count (> 0), 0 when nothing came within the limit, -1 when the reception failed or the
// connection was closed, -2 when the wait was interrupted before anything came.
int ReceiveOnSocket(intptr_t socket, uint8_t* buffer, int capacity, int limitMs, Ipv4SocketAddress* source);
// Closes a socket; `shutDown` first ends the connection in both directions. False when the system
// reported an error closing it (it is gone either way).
bool CloseSocket(intptr_t socket, bool shutDown);

class SystemAdapterSockets : public AdapterSockets {
  public:
    bool StartLibrary(SocketLibraryInfo* info) override;
    void ReleaseLibrary() override;
    void LocalHostName(char* name, size_t size) override;
    bool ResolveHostName(const char* name, uint32_t* address) override;
    intptr_t OpenStream(char* error, size_t errorSize) override;
    int BeginConnect(intptr_t socket, const Ipv4SocketAddress& address) override;
    intptr_t OpenStreamIpv6(char* error, size_t errorSize) override;
    int BeginConnectIpv6(intptr_t socket, const uint8_t* address, uint16_t port) override;
    int WaitConnected(intptr_t socket, int ms) override;
    void EndConnect(intptr_t socket) override;
    bool Send(intptr_t socket, const uint8_t* bytes, int count, int limitMs, unsigned* error) override;
    int Receive(intptr_t socket, uint8_t* buffer, int capacity, int limitMs,
                Ipv4SocketAddress* source) override;
    bool Close(intptr_t socket, bool shutDown) override;
};

}  // namespace ondravel
