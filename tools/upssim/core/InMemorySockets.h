#pragma once
// The network link's sockets (link/AdapterSockets.h) as one in-memory connection to the peer of a
// wire, behaving as the simulator's TCP transport, the network adapter: answers at once or paced at
// `networkBaud`, the parts of a split answer as two receptions, a disconnect ends the connection. The
// sockets library and the host's name are the system's own, so that the trace lines about them are
// those of a real download on the same machine.

#include "link/AdapterSockets.h"
#include "link/SystemAdapterSockets.h"
#include "upssim/core/InMemoryWire.h"

namespace ondravel {

class InMemorySockets : public AdapterSockets {
  public:
    InMemorySockets(VirtualClock& clock, WirePeer& peer, int networkBaud);

    bool StartLibrary(SocketLibraryInfo* info) override;
    void ReleaseLibrary() override;
    void LocalHostName(char* name, size_t size) override;
    bool ResolveHostName(const char* name, uint32_t* address) override;
    intptr_t OpenStream(char* error, size_t errorSize) override;
    int BeginConnect(intptr_t socket, const Ipv4SocketAddress& address) override;
    int WaitConnected(intptr_t socket, int ms) override;
    void EndConnect(intptr_t socket) override;
    bool Send(intptr_t socket, const uint8_t* bytes, int count, int limitMs, unsigned* error) override;
    int Receive(intptr_t socket, uint8_t* buffer, int capacity, int limitMs,
                Ipv4SocketAddress* source) override;
    bool Close(intptr_t socket, bool shutDown) override;

  private:
    SystemAdapterSockets system_;
    InMemoryWire wire_;
    WirePeer& peer_;
    int networkBaud_;
    intptr_t socket_ = -1;    // the one socket handed out; -1: none
    bool connected_ = false;  // the connection stands (until the link closes it)
    int sendsAfterCut_ = 0;   // sends since the peer cut the connection
};

}  // namespace ondravel
