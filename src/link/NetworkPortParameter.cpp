// The network link's logic and trace lines; the sockets calls live in NetworkPortParameter_<platform>.cpp.
// Every wait there has a limit, so a silent or vanished adapter costs no processor time and ends the
// call in bounded time.

#include "link/NetworkPortParameter.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "base/Trace.h"
#include "link/Deadline.h"
#include "link/LinkEnvironment.h"
#include "link/SystemAdapterSockets.h"

namespace ondravel {

namespace {

// Bytes of a request shown in the trace; a longer request's dump line ends with " ...".
constexpr int SendDumpLimit = 30;
constexpr unsigned ConnectFailedCode = static_cast<unsigned>(-1);

Ipv4SocketAddress AdapterAddress(int32_t port, uint32_t address) {
    Ipv4SocketAddress adapter{};
    adapter.Family = Ipv4Family;
    adapter.Port = PortToNetwork(static_cast<uint16_t>(port & 0xFFFF));
    adapter.Address = address;
    return adapter;
}

// Waits for a connection that `state` says is under way (BeginConnect's 0) within `limitMs`, looking at
// `cancel` every `pollMs`; true when it is made.
bool FinishConnect(AdapterSockets& sockets, const LinkClock& clock, intptr_t socket, int state, int limitMs,
                   const CancelFlag* cancel, int pollMs) {
    if (state == 0) {
        const Deadline limit(clock, limitMs);
        for (;;) {
            const int remaining = limit.RemainingMs();
            const int slice = cancel != nullptr ? std::min(remaining, pollMs) : remaining;
            state = sockets.WaitConnected(socket, slice);
            // A slice that ends early, or a wait that was interrupted, is not the end of the limit.
            const bool waitAgain = state == -2 || (state == 0 && slice < remaining);
            if (!waitAgain || limit.Expired() || (cancel != nullptr && cancel->Requested())) {
                break;
            }
        }
    }
    sockets.EndConnect(socket);
    return state == 1;
}

}  // namespace

intptr_t AdapterSockets::OpenStreamIpv6(char* error, size_t errorSize) {
    std::snprintf(error, errorSize, "%s", "no IPv6 on this connection");
    return -1;
}

int AdapterSockets::BeginConnectIpv6(intptr_t socket, const uint8_t* address, uint16_t port) {
    (void)socket;
    (void)address;
    (void)port;
    return -1;
}

NetworkPortParameter::NetworkPortParameter(Trace& trace, LinkEnvironment& environment)
    : LinkSinks(trace, environment.Time()), sockets_(environment.MakeSockets()) {}

int NetworkPortParameter::Startup() {
    if (StartupState == 2) {
        return 0;
    }
    StartupState = 1;
    LogText("\nOpen WINSOCK.DLL ... ");
    SocketLibraryInfo info;
    if (!sockets_->StartLibrary(&info)) {
        return 1;
    }
    ++libraryStarts_;
    LogFormat("   \nVersion: %u.%u", info.VersionHigh, info.VersionLow);
    LogFormat("   \nStatus: %s", info.Status);
    LogFormat("   \nMax.sockets: %u", info.MaxSockets);
    LogFormat("   \nMax.UDP datagram size: %u", info.MaxUdpDatagram);
    LogText("   \nLocal IP address: ");
    char name[201];
    sockets_->LocalHostName(name, sizeof(name));
    uint32_t local = 0;
    if (LookUpHost(*sockets_, name, &local)) {
        LogText(DottedText(local));
    }
    LogText("  ");
    LogText(name);
    const bool usable = info.VersionHigh > 1 || (info.VersionHigh == 1 && info.VersionLow >= 1);
    if (!usable) {
        LogText("\nBad WINSOCK.DLL version !");
        Cleanup();
        return 1;
    }
    LogText("\n\n");
    StartupState = 2;
    return 0;
}

bool NetworkPortParameter::Connect() {
    if (Socket >= 0) {
        sockets_->Close(Socket, false);
        Socket = -1;
    }
    const std::string address(IpAddress, strnlen(IpAddress, sizeof(IpAddress)));
    // An IPv6 address (as a fleet's "[::1]:34001" gives it) is connected to as it is.
    uint8_t ipv6[16] = {};
    const bool v6 = ParseIpv6Address(address.c_str(), ipv6);
    char error[256] = {};
    const intptr_t socket =
        v6 ? sockets_->OpenStreamIpv6(error, sizeof(error)) : sockets_->OpenStream(error, sizeof(error));
    if (socket < 0) {
        LogFormat("TCP socket: %s\n", error);
        return false;
    }
    // Dotted numbers only: names are not looked up here.
    const Ipv4SocketAddress adapter = AdapterAddress(Port, ParseDottedAddress(address.c_str()));

    sockets_->LocalHostName(HostName, sizeof(HostName));
    uint32_t local = 0;
    if (LookUpHost(*sockets_, HostName, &local)) {
        std::snprintf(LocalAddressText, sizeof(LocalAddressText), "%s", DottedText(local));
    }
    std::snprintf(TextBuffer, sizeof(TextBuffer), "%.200s [%s] ... ", HostName, LocalAddressText);
    LogText(TextBuffer);

    // An address text that is not dotted numbers converts to all ones: nothing to connect to.
    const bool connected =
        v6 ? FinishConnect(*sockets_, Clock, socket, sockets_->BeginConnectIpv6(socket, ipv6, adapter.Port),
                           ConnectLimitMs, Cancel, CancelPollMs)
           : adapter.Address != AddressNone &&
                 ConnectSocket(*sockets_, Clock, socket, adapter, ConnectLimitMs, Cancel, CancelPollMs);
    if (connected) {
        Socket = socket;
        return true;
    }
    std::snprintf(TextBuffer, sizeof(TextBuffer), "\n\rBind UDP socket on port %u error %u [%X] !",
                  static_cast<unsigned>(Port), ConnectFailedCode, ConnectFailedCode);
    LogText(TextBuffer);
    sockets_->Close(socket, false);
    Socket = -1;
    return false;
}

int NetworkPortParameter::Send(const uint8_t* bytes, int count) {
    if (Socket < 0) {
        return 9;
    }
    if (Cancelled()) {
        // A request is sent whole or not at all: none begins once the download is to stop.
        LogHeader("ERROR  : download interrupted");
        return 1;
    }
    char address[sizeof(IpAddress) + 1] = {};
    std::memcpy(address, IpAddress, sizeof(IpAddress));
    uint8_t ipv6[16] = {};
    if (ParseIpv6Address(address, ipv6)) {
        // Connected to an IPv6 address: the trace names it as written.
        return SendConnected(bytes, count, address);
    }
    uint32_t resolved = 0;
    if (LookUpHost(*sockets_, address, &resolved)) {
        std::snprintf(IpAddress, sizeof(IpAddress), "%s", DottedText(resolved));
        std::snprintf(address, sizeof(address), "%s", IpAddress);
    }
    const uint32_t destination = ParseDottedAddress(address);
    if (destination == AddressNone) {
        std::snprintf(TextBuffer, sizeof(TextBuffer), "ERROR  : Bad request IP address [%s]", address);
        LogHeader(TextBuffer);
        return 1;
    }
    Destination = AdapterAddress(Port, destination);
    return SendConnected(bytes, count, DottedText(Destination.Address));
}

int NetworkPortParameter::SendConnected(const uint8_t* bytes, int count, const char* destinationText) {
    if (count < 0 || count > NetworkBufferSize) {
        // Nothing beyond the request buffer is ever read or sent.
        std::snprintf(TextBuffer, sizeof(TextBuffer), "ERROR  : Bad request length [%d]", count);
        LogHeader(TextBuffer);
        return 1;
    }
    SendLength = count;
    std::memcpy(SendBuffer, bytes, static_cast<size_t>(count));
    std::snprintf(DestinationText, sizeof(DestinationText), "%s", destinationText);

    std::snprintf(TextBuffer, sizeof(TextBuffer), "UDP  : Send REQUEST packet to [%s] ... OK ",
                  DestinationText);
    LogHeader(TextBuffer);
    std::snprintf(TextBuffer, sizeof(TextBuffer), "sent %d bytes to %s: \n", SendLength, DestinationText);
    LogHeader(TextBuffer);
    const int dumped = std::min(SendLength, SendDumpLimit);
    for (int i = 0; i < dumped; ++i) {
        LogByte(SendBuffer[i], TraceSent);
    }
    LogByte(0, SendLength > SendDumpLimit ? TraceEndContinued : TraceEnd);

    // The socket is connected: the bytes go to the adapter whatever Destination says.
    unsigned error = 0;
    if (!sockets_->Send(Socket, SendBuffer, SendLength, ConnectLimitMs, &error)) {
        std::snprintf(TextBuffer, sizeof(TextBuffer), " Function: sendto Error: %u ", error);
        LogText(TextBuffer);
    }
    return 0;
}

int NetworkPortParameter::Receive(uint8_t* buffer, int* count) {
    return ReceiveWithin(buffer, count, ReceiveLimitMs);
}

int NetworkPortParameter::ReceiveWithin(uint8_t* buffer, int* count, int limitMs) {
    const Deadline limit(Clock, limitMs);
    for (;;) {
        LogText("@");
        if (Socket < 0) {
            return 2;
        }
        Source = Ipv4SocketAddress{};
        Source.Family = Ipv4Family;
        std::memset(buffer, 0, 4);
        const int n = ReceiveInSlices(buffer, limit);
        if (n > 0) {
            CountReceivedBytes(n);
            std::snprintf(TextBuffer, sizeof(TextBuffer), "received %d bytes from %s: \n", n,
                          DestinationText);
            LogHeader(TextBuffer);
            for (int i = 0; i < n; ++i) {
                LogByte(buffer[i], TraceReceived);
            }
            LogByte(0, TraceEnd);
            *count = n;
            return 0;
        }
        if (n == 0 || (n == -2 && limit.Expired())) {
            return 3;
        }
        if (n == -1) {
            return 4;
        }
    }
}

// Receptions until `limit`, looking at Cancel between waits of CancelPollMs: a slice that ends
// without data is not the end of the wait, a request to stop is (0, as at the limit).
int NetworkPortParameter::ReceiveInSlices(uint8_t* buffer, const Deadline& limit) {
    for (;;) {
        if (Cancelled()) {
            LogHeader("ERROR  : download interrupted");
            return 0;
        }
        const int remaining = limit.RemainingMs();
        const int slice = Cancel != nullptr ? std::min(remaining, CancelPollMs) : remaining;
        const int n = sockets_->Receive(Socket, buffer, NetworkBufferSize, slice, &Source);
        if (n != 0 || slice >= remaining) {
            return n;
        }
    }
}

bool NetworkPortParameter::Close() {
    bool closed = true;
    if (Socket >= 0) {
        closed = sockets_->Close(Socket, true);
        Socket = -1;
    }
    Cleanup();
    return closed;
}

// One release per successful start: Close and the owners' own clean-up may both come here, and a
// second release would take away a start that belongs to someone else in the process. The object can
// then be started again.
void NetworkPortParameter::Cleanup() {
    if (libraryStarts_ > 0) {
        --libraryStarts_;
        sockets_->ReleaseLibrary();
    }
    StartupState = 0;
}

bool ConnectSocket(AdapterSockets& sockets, const LinkClock& clock, intptr_t socket,
                   const Ipv4SocketAddress& address, int limitMs, const CancelFlag* cancel, int pollMs) {
    return FinishConnect(sockets, clock, socket, sockets.BeginConnect(socket, address), limitMs, cancel,
                         pollMs);
}

bool LookUpHost(const char* text, uint32_t* address) {
    SystemAdapterSockets system;
    return LookUpHost(system, text, address);
}

bool LookUpHost(AdapterSockets& sockets, const char* text, uint32_t* address) {
    if (text == nullptr) {
        return false;
    }
    bool numeric = true;
    for (const char* p = text; *p != '\0' && numeric; ++p) {
        numeric = (*p >= '0' && *p <= '9') || *p == '.';
    }
    if (numeric) {
        return false;
    }
    return sockets.ResolveHostName(text, address);
}

// Byte order is arithmetic, not a system call: the same on every platform.
uint16_t PortToNetwork(uint16_t port) {
    const uint8_t bytes[2] = {static_cast<uint8_t>(port >> 8), static_cast<uint8_t>(port & 0xFF)};
    uint16_t stored = 0;
    std::memcpy(&stored, bytes, sizeof(stored));
    return stored;
}

const char* DottedText(uint32_t address) {
    thread_local char text[16];
    uint8_t bytes[4];
    std::memcpy(bytes, &address, sizeof(bytes));
    std::snprintf(text, sizeof(text), "%d.%d.%d.%d", bytes[0], bytes[1], bytes[2], bytes[3]);
    return text;
}

}  // namespace ondravel
