#pragma once
// The simulated network adapter: listens on a loopback address (127.0.0.1 unless told another one of
// 127.0.0.0/8, or ::1) and serves one connection at a time; a new
// connection is accepted once the previous one has closed. Bytes in are the UPS's serial input,
// bytes out its answers, unchanged.

#include <string>

#include "upssim/core/UpsPersonality.h"

namespace ondravel {

// Whether `address` is a numeric loopback address: 127.0.0.0/8 or ::1.
bool IsLoopbackAddress(const std::string& address);

class TcpTransport {
  public:
    enum class ReadResult { Data, Nothing, Closed };

    TcpTransport() = default;
    ~TcpTransport();
    TcpTransport(const TcpTransport&) = delete;
    TcpTransport& operator=(const TcpTransport&) = delete;

    // Listens on address:port (0: any free port). False for an address outside the loopback range: the
    // simulated adapter is never reachable from another machine.
    bool Listen(int port, const std::string& address = "127.0.0.1");
    void Close();
    bool IsListening() const { return listener_ >= 0; }
    int Port() const { return port_; }
    int ListenFd() const { return listener_; }
    int ClientFd() const { return client_; }
    bool HasClient() const { return client_ >= 0; }

    // Takes the waiting connection, with Nagle's delay off so that each write leaves as its own
    // segment (a split answer then reaches the peer in two pieces).
    bool Accept();
    // Closes the current connection (the peer sees the end of the stream).
    void DropClient();
    // Appends what is waiting to `bytes`.
    ReadResult Read(Bytes* bytes);

  private:
    int listener_ = -1;
    int client_ = -1;
    int port_ = 0;
};

}  // namespace ondravel
