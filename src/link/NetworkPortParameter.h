#pragma once
// The link to a UPS through a Linkar network adapter, which tunnels the UPS's serial line over TCP.
// No speed negotiation and no answer checks: requests go out as they are, and Receive returns whatever
// the adapter delivers next.

#include <netinet/in.h>

#include <cstdint>

struct hostent;

constexpr int NetworkBufferSize = 2500;

class NetworkPortParameter {
  public:
    NetworkPortParameter();
    ~NetworkPortParameter() = default;  // releases nothing: the owner calls Close first
    NetworkPortParameter(const NetworkPortParameter&) = delete;
    NetworkPortParameter& operator=(const NetworkPortParameter&) = delete;

    int32_t Port = 0;
    char IpAddress[20] = {};  // at most 19 characters
    int Socket = -1;          // -1 when there is none
    char TextBuffer[256] = {};
    char HostName[256] = {};
    char LocalAddressText[20] = {};
    sockaddr_in Destination{};
    sockaddr_in Source{};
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
    int Close();
    // Releases the sockets library: nothing to do on POSIX; kept so the procedures keep their clean-up step
    // where a platform needs one.
    void Cleanup();

    void BuildHrRequest(uint8_t* frame, uint8_t selector) const;
    void BuildGwRequest(uint8_t* frame, uint8_t countChar, uint8_t areaChar, int address) const;
};

// Host entry of a name; null for a text made only of digits and points (the empty text included),
// which is not looked up, and for a name that does not resolve.
const hostent* LookUpHost(const char* text);

// "%d.%d.%d.%d" of an IPv4 address as stored (network byte order), first byte first. One static
// buffer shared by every caller: copy it at once.
const char* DottedText(uint32_t address);
