/*
 * Plays the device end of a serial line on the master side of a pseudo-terminal. A test calls
 * Write and Read itself, or leaves the traffic to the thread that Respond starts, which cuts the
 * input at each ETX, records the request and writes back the responder's answer. The mutex guards
 * the request list alone. The destructor joins that thread before it closes the master.
 */
#include "PtyPeer.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>

#include "link/Frames.h"

namespace ondravel {

namespace {

// Termios speeds are codes rather than rates on Linux, so each is translated; one outside this
// list gives 0.
int BaudOf(speed_t speed) {
    switch (speed) {
        case B1200:
            return 1200;
        case B9600:
            return 9600;
        case B19200:
            return 19200;
        case B115200:
            return 115200;
        default:
            return 0;
    }
}

}  // namespace

PtyPeer::PtyPeer() {
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    // If a step fails, path_ stays empty, which a test can check before it uses the peer.
    if (master_ >= 0 && grantpt(master_) == 0 && unlockpt(master_) == 0) {
        path_ = ptsname(master_);
    }
}

PtyPeer::~PtyPeer() {
    stop_ = true;
    if (thread_.joinable()) {
        thread_.join();
    }
    Hangup();
}

// The master shares the slave's settings, so the speed the client chose is visible here.
int PtyPeer::Baud() const {
    termios tio{};
    return master_ >= 0 && tcgetattr(master_, &tio) == 0 ? BaudOf(cfgetospeed(&tio)) : 0;
}

void PtyPeer::Write(const Bytes& bytes) {
    size_t done = 0;
    while (master_ >= 0 && done < bytes.size()) {
        const ssize_t n = write(master_, bytes.data() + done, bytes.size() - done);
        if (n <= 0) {
            return;
        }
        done += static_cast<size_t>(n);
    }
}

Bytes PtyPeer::Read(int waitMs) {
    Bytes got;
    int wait = waitMs;
    for (;;) {
        pollfd pfd{master_, POLLIN, 0};
        if (poll(&pfd, 1, wait) <= 0 || (pfd.revents & POLLIN) == 0) {
            return got;
        }
        uint8_t chunk[4096];
        const ssize_t n = read(master_, chunk, sizeof chunk);
        if (n <= 0) {
            return got;
        }
        got.insert(got.end(), chunk, chunk + n);
        wait = 100;
    }
}

void PtyPeer::Respond(Responder responder) {
    responder_ = std::move(responder);
    thread_ = std::thread([this] { Serve(); });
}

std::vector<PeerRequest> PtyPeer::Requests() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
}

void PtyPeer::Hangup() {
    if (master_ >= 0) {
        close(master_);
        master_ = -1;
    }
}

void PtyPeer::Serve() {
    Bytes pending;
    while (!stop_) {
        pollfd pfd{master_, POLLIN, 0};
        if (poll(&pfd, 1, 20) <= 0) {
            continue;
        }
        uint8_t chunk[256];
        // A hang-up without data makes poll return at once; it counts as -1 here, and the pause
        // below keeps the loop from spinning.
        const ssize_t n = (pfd.revents & POLLIN) ? read(master_, chunk, sizeof chunk) : -1;
        if (n <= 0) {
            usleep(5000);  // no client on the slave side right now (closed to change speed)
            continue;
        }
        pending.insert(pending.end(), chunk, chunk + n);
        // A read may end inside a request or hold several: whole ones are answered in order, and
        // the rest waits in pending.
        for (auto etx = std::find(pending.begin(), pending.end(), Etx); etx != pending.end();
             etx = std::find(pending.begin(), pending.end(), Etx)) {
            PeerRequest request{Bytes(pending.begin(), etx + 1), Baud()};
            pending.erase(pending.begin(), etx + 1);
            {
                std::lock_guard<std::mutex> lock(mutex_);
                requests_.push_back(request);
            }
            // Runs after the request is recorded and the lock released, so a client that has its
            // answer finds the request in Requests().
            Write(responder_(request.bytes, request.baud));
        }
    }
}

Bytes ShortAnswer(const char* command, bool nak) {
    Bytes frame(12, 0);
    frame[0] = Stx;
    frame[1] = '1';
    frame[2] = '0';
    frame[3] = nak ? Nak : static_cast<uint8_t>(command[0]);
    frame[4] = static_cast<uint8_t>(command[1]);
    frame[5] = '0';
    frame[6] = '0';
    SealRequest(frame.data(), 0);
    return frame;
}

}  // namespace ondravel
