#pragma once
// The simulated UPS on a transport: a pseudo-terminal (whose UPS answers only at the line speeds it
// listens on, optionally paced at the line's wire time, 10 bits a byte) or a TCP listener on loopback
// that behaves as the Linkar network adapter. Runs on its own thread until Stop.

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "upssim/core/Faults.h"
#include "upssim/core/KazurUps.h"
#include "upssim/core/UpsPersonality.h"
#include "upssim/core/VorneUps.h"

namespace ondravel {

struct SimOptions {
    std::string personality = "kazur-block";  // "kazur-block", "kazur-memory" or "vorne"
    KazurUpsConfig kazur;
    VorneUpsConfig vorne;
    std::vector<Fault> faults;
    bool paced = false;  // pty only
    // TCP: answers paced at the line speed of the UPS behind the adapter, 10 bits a byte; 0: at once.
    int networkBaud = 0;
};

// The personality named in `options` (null for an unknown name).
std::unique_ptr<UpsPersonality> MakePersonality(const SimOptions& options);

class Simulator {
  public:
    explicit Simulator(const SimOptions& options);
    Simulator(std::unique_ptr<UpsPersonality> personality, std::vector<Fault> faults, bool paced = false);
    ~Simulator();
    Simulator(const Simulator&) = delete;
    Simulator& operator=(const Simulator&) = delete;

    // Starts the pseudo-terminal transport; DevicePath() is the slave's path to open.
    bool StartPty();
    // Starts the TCP transport on a loopback address, 127.0.0.1 unless another is given (port 0: any
    // free port); TcpPort() tells which.
    bool StartTcp(int port = 0, const std::string& address = "127.0.0.1");
    void Stop();

    std::string DevicePath() const;
    int TcpPort() const;

    // Every complete request received so far, in order.
    std::vector<Bytes> Requests() const;
    int RequestCount() const;
    // Waits until no request has come for `quietMs` (at most `limitMs` in all). A client's last request
    // may have no answer to wait for (a closing request), so it can still be on its way when the
    // client is done; callers that inspect the log wait for it to stand still first.
    void WaitUntilQuiet(int quietMs = 150, int limitMs = 3000) const;

    // How the client used the transports, for tests of how a link ends. TCP: connections accepted,
    // those the client ended (end of stream seen), and those the simulator dropped (a disconnect
    // fault, or a write that failed). Pseudo-terminal: whether no slave is open now (the master sees a
    // hang-up); false while a client holds the slave open.
    int TcpConnections() const;
    int TcpEndedByClient() const;
    int TcpDroppedBySimulator() const;
    bool PtyHungUp() const;

    UpsPersonality& Personality() { return *personality_; }

  private:
    struct Impl;
    std::unique_ptr<UpsPersonality> personality_;
    std::unique_ptr<Impl> impl_;
};

}  // namespace ondravel
