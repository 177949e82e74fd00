#pragma once
// The network adapter's end of a real loopback TCP connection, for the downloads whose memory steps use
// the current network link itself: each request that arrives is answered with the next answer of an
// AnswerSource; when the source has none the connection is closed.

#include "FuzzAnswers.h"

class LoopbackPeer {
  public:
    LoopbackPeer();  // listens on 127.0.0.1, any free port
    ~LoopbackPeer();
    LoopbackPeer(const LoopbackPeer&) = delete;
    LoopbackPeer& operator=(const LoopbackPeer&) = delete;

    int Port() const { return port_; }

    // Accepts one connection and answers its requests until the other side closes it, the source runs
    // out or nothing arrives for a while. Runs on the caller's thread.
    void Serve(AnswerSource& source);

  private:
    int listener_ = -1;
    int port_ = 0;
};

// The usual answer length of a VORNE request, judged by its length and first bytes.
int VorneExpectedLength(const uint8_t* request, int length);
