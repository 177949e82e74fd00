#pragma once
// The far end of a pseudo-terminal, standing in for a UPS on a serial port. A test either writes and
// reads the master side itself, or lets a thread answer every request (a frame ending with ETX) with
// what a function returns for it and the line speed the client has set on the port.

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace ondravel {

using Bytes = std::vector<uint8_t>;

struct PeerRequest {
    Bytes bytes;
    int baud = 0;
};

class PtyPeer {
  public:
    using Responder = std::function<Bytes(const Bytes& request, int baud)>;

    PtyPeer();
    ~PtyPeer();
    PtyPeer(const PtyPeer&) = delete;
    PtyPeer& operator=(const PtyPeer&) = delete;

    const std::string& DevicePath() const { return path_; }
    // The line speed the client has set (0 when unknown).
    int Baud() const;
    // Sends bytes to the client.
    void Write(const Bytes& bytes);
    // What the client has sent: waits up to `waitMs` for a first byte, then until 100 ms pass quietly.
    Bytes Read(int waitMs);
    // Starts answering requests on a thread of its own.
    void Respond(Responder responder);
    std::vector<PeerRequest> Requests() const;
    // Closes the master: the client's side hangs up.
    void Hangup();

  private:
    void Serve();

    int master_ = -1;
    std::string path_;
    Responder responder_;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    mutable std::mutex mutex_;
    std::vector<PeerRequest> requests_;
};

// A 12-byte KAZUR answer without payload: STX, "10", the command letters, "00", its CRC, ETX. A `nak`
// answer carries 0x15 in place of the first command letter.
Bytes ShortAnswer(const char* command, bool nak = false);

}  // namespace ondravel
