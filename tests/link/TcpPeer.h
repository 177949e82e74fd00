#pragma once
// A loopback TCP listener standing in for the network adapter; the test drives the accepted
// connection itself: what to send, when, and how to end it.

#include <cstdint>
#include <vector>

#include "link/NetworkPortParameter.h"
#include "link/SystemEnvironment.h"

namespace ondravel {

using Bytes = std::vector<uint8_t>;

class TcpPeer {
  public:
    TcpPeer();  // listening on 127.0.0.1, on any free port
    ~TcpPeer();
    TcpPeer(const TcpPeer&) = delete;
    TcpPeer& operator=(const TcpPeer&) = delete;

    int Port() const { return port_; }
    // Takes the next connection; false when none came within `waitMs`.
    bool Accept(int waitMs);
    void Write(const Bytes& bytes);
    // What has arrived: waits up to `waitMs` for a first byte, then until 100 ms pass quietly.
    Bytes Read(int waitMs);
    // Ends the connection in order (FIN), or abortively (RST).
    void Close();
    void Reset();

  private:
    int listener_ = -1;
    int connection_ = -1;
    int port_ = 0;
};

// A port on 127.0.0.1 on which nothing listens.
int UnusedPort();

// A started network link connected to its own TcpPeer; Close()d at the end.
struct ConnectedLink {
    ConnectedLink();
    ~ConnectedLink();
    TcpPeer peer;
    SystemLinkEnvironment machine;
    NetworkPortParameter link{ProcessTrace(), machine};
    bool connected = false;
};

}  // namespace ondravel
