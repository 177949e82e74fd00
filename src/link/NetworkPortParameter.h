#pragma once
// The link to a UPS through a Linkar network adapter, which tunnels the UPS's serial line over TCP.
// No speed negotiation and no answer checks: requests go out as they are, and Receive returns whatever
// the adapter delivers next.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "link/AdapterSockets.h"
#include "link/Deadline.h"
#include "link/LinkSinks.h"

namespace ondravel {

class LinkEnvironment;

constexpr int NetworkBufferSize = 2500;

// An IPv4 socket address as the system lays it out (16 bytes): family, port and address in network
// byte order, then padding.
constexpr uint16_t Ipv4Family = 2;  // AF_INET on every system the program builds for

struct Ipv4SocketAddress {
    uint16_t Family = 0;
    uint16_t Port = 0;
    uint32_t Address = 0;
    uint8_t Zero[8] = {};
};

class NetworkPortParameter : public LinkSinks {
  public:
    // Traces into `trace`; reaches the adapter and reads the time through `environment` (null: the
    // system's sockets and the steady clock), which outlives the link.
    explicit NetworkPortParameter(Trace& trace, LinkEnvironment* environment = nullptr);
    ~NetworkPortParameter() = default;  // releases nothing: the owner calls Close first
    NetworkPortParameter(const NetworkPortParameter&) = delete;
    NetworkPortParameter& operator=(const NetworkPortParameter&) = delete;

    int32_t Port = 0;
    char IpAddress[20] = {};  // at most 19 characters
    intptr_t Socket = -1;     // -1 when there is none
    char TextBuffer[256] = {};
    char HostName[256] = {};
    char LocalAddressText[20] = {};
    Ipv4SocketAddress Destination{};
    Ipv4SocketAddress Source{};
    char DestinationText[128] = {};
    uint8_t SendBuffer[NetworkBufferSize] = {};
    int SendLength = 0;
    uint8_t StartupState = 0;  // 0 not started, 1 start attempted, 2 ready

    // How long Receive waits for data; the product's value is 40 s.
    int ReceiveLimitMs = 40000;
    // How long Connect waits for the adapter to accept, and Send for room in the socket's queue.
    int ConnectLimitMs = 20000;

    int Startup();
    bool Connect();
    // 0 handed to the socket (also when the transmission failed: traced), 1 unusable address or a
    // count outside 0..2500, 9 no socket.
    int Send(const uint8_t* bytes, int count);
    // 0 bytes arrived (count stored), 2 no socket, 3 nothing within the limit, 4 reception failed or
    // the connection closed. Returns as soon as any byte is waiting, with whatever is waiting then (at
    // most 2500 bytes). Sleeps in poll() while waiting. The buffer holds at least 2500 bytes.
    int Receive(uint8_t* buffer, int* count);
    // Receive with its own limit.
    int ReceiveWithin(uint8_t* buffer, int* count, int limitMs);
    // Closes the connection and releases this link's start of the sockets library. True when there
    // was no socket or the system closed it without an error.
    bool Close();
    // Releases the sockets library (WSACleanup on Windows; nothing to do on POSIX), once for each start
    // this link made: the library counts starts for the whole process, so a release beyond the link's
    // own would take the library from the downloads that run beside it. A second call, as after Close,
    // does nothing; the object may then be started again.
    void Cleanup();

  private:
    int ReceiveInSlices(uint8_t* buffer, const Deadline& limit);

    // Every sockets call of this link goes here.
    std::unique_ptr<AdapterSockets> sockets_;
    int libraryStarts_ = 0;  // starts of the sockets library this link has not released yet
};

// The first IPv4 address of a host name (network byte order). False for a text made only of digits and
// points (the empty text included), which is not looked up, and for a name that does not resolve. The
// look-up goes to `sockets`, or to the system's without.
bool LookUpHost(const char* text, uint32_t* address);
bool LookUpHost(AdapterSockets& sockets, const char* text, uint32_t* address);

// "%d.%d.%d.%d" of an IPv4 address as stored (network byte order), first byte first. One buffer per
// thread, shared by every caller on it: copy the text at once.
const char* DottedText(uint32_t address);

// Connects within `limitMs` on `clock`; the socket is left in blocking mode either way. With `cancel`,
// the wait looks at it every `pollMs` and gives up (false) once it is requested.
bool ConnectSocket(AdapterSockets& sockets, const LinkClock& clock, intptr_t socket,
                   const Ipv4SocketAddress& address, int limitMs, const CancelFlag* cancel = nullptr,
                   int pollMs = 100);

// A port number in network byte order (the high byte first in memory), as a socket address holds it.
uint16_t PortToNetwork(uint16_t port);

// --- provided by NetworkPortParameter_<platform>.cpp: the sockets calls, each bounded in time ---

// What the sockets library says of itself once started.
struct SocketLibraryInfo {
    unsigned VersionHigh = 0;
    unsigned VersionLow = 0;
    char Status[130] = {};
    unsigned MaxSockets = 0;
    unsigned MaxUdpDatagram = 0;
};

// Starts the sockets library asking for version 1.1; false when it cannot be started.
bool StartSocketLibrary(SocketLibraryInfo* info);
// Releases one start of the sockets library.
void ReleaseSocketLibrary();
// The local host's name, NUL-terminated within `size` bytes (empty when the system cannot say).
void LocalHostName(char* name, size_t size);
// The platform's look-up of a host name's first IPv4 address (network byte order); false when it does
// not resolve. Safe on several threads at once (getaddrinfo).
bool ResolveHostName(const char* name, uint32_t* address);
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

}  // namespace ondravel
