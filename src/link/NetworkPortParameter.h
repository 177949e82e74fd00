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

class NetworkPortParameter : public LinkSinks {
  public:
    // Traces into `trace`; reaches the adapter and reads the time through `environment` (the machine's
    // own: the system's sockets and the steady clock), which outlives the link.
    NetworkPortParameter(Trace& trace, LinkEnvironment& environment);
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
    // Send's second half, for the address it names in the trace: the length check, the trace lines and
    // the bytes on the connected socket.
    int SendConnected(const uint8_t* bytes, int count, const char* destinationText);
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

}  // namespace ondravel
