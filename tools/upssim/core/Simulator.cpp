/*
 * Runs the simulated UPS: a single serving thread waits in ppoll for the waker, the
 * pseudo-terminal and the TCP side, reads what arrived, passes it to the engine and writes the
 * replies back. The public Start calls open a transport under the mutex and then start the thread,
 * or nudge it if it already runs. The thread holds the same mutex while it serves and releases it
 * while it waits. Stop asks the thread to end, joins it and only then closes the transports.
 */
#include "upssim/core/Simulator.h"

#include <poll.h>
#include <time.h>

#include <chrono>
#include <system_error>
#include <thread>
#include <utility>

#include "upssim/core/PtyTransport.h"
#include "upssim/core/SimEngine.h"
#include "upssim/core/TcpTransport.h"
#include "upssim/core/Waker.h"
#include "upssim/core/WireWriter.h"

namespace ondravel {

namespace {

// The gap between the two writes of a split answer.
constexpr auto kSplitGap = std::chrono::milliseconds(100);

// Says what each polled descriptor stands for; PollOnce fills a list of these in step with its
// pollfd list.
enum class Source { Wake, Pty, Listener, Client };

}  // namespace

// One thread serves every transport, so requests from all of them are numbered in one sequence and
// the personality is never used by two threads at once.
struct Simulator::Impl {
    Impl(UpsPersonality* personality, std::vector<Fault> faults, bool paced, int networkBaud = 0)
        : engine(personality, std::move(faults)), paced(paced), networkBaud(networkBaud) {}

    bool StartThread();
    void Run();
    void PollOnce();
    void ServePty();
    void ServeListener();
    void ServeClient();
    void SendOnPty(const Reply& reply, int baud);
    bool SendOnTcp(const Reply& reply);

    SimEngine engine;
    const bool paced;
    const int networkBaud;
    PacedWriter pacer;
    Waker waker;
    std::thread thread;

    // Guards the transports against the Start calls of other threads; the serving thread holds it
    // except while it waits for input.
    std::mutex mutex;
    // Each transport has its own buffer of bytes that do not yet form a complete request, so half
    // a request on one cannot mix with bytes from the other.
    PtyTransport pty;
    TcpTransport tcp;
    Bytes ptyPending;
    Bytes tcpPending;

    // Connections accepted, ended by the client, dropped here.
    std::atomic<int> tcpConnections{0};
    std::atomic<int> tcpEndedByClient{0};
    std::atomic<int> tcpDropped{0};

    // What the Start calls gave out, readable without waiting for the serving thread.
    mutable std::mutex infoMutex;
    std::string devicePath;
    int tcpPort = 0;
};

bool Simulator::Impl::StartThread() {
    if (thread.joinable()) {
        waker.Nudge();  // let the running thread take in the new transport
        return true;
    }
    try {
        thread = std::thread([this] { Run(); });
    } catch (const std::system_error&) {
        return false;  // no thread to be had: the transport stays open but unserved until Stop
    }
    return true;
}

void Simulator::Impl::Run() {
    while (!waker.Stopping()) {
        PollOnce();
    }
}

// One round: choose the descriptors under the lock, wait without it, then serve under the lock
// again. The descriptors stay open across the wait because the Start calls do not replace an open
// transport and Stop closes them after the join.
void Simulator::Impl::PollOnce() {
    std::vector<pollfd> fds{{waker.Fd(), POLLIN, 0}};
    std::vector<Source> sources{Source::Wake};
    timespec rest{};
    // A null timeout waits without limit, so a new transport or a stop request must come through
    // the waker.
    const timespec* timeout = nullptr;
    {
        std::lock_guard<std::mutex> lock(mutex);
        const auto now = PtyTransport::Clock::now();
        if (pty.IsOpen() && pty.Listening(now)) {
            fds.push_back({pty.Fd(), POLLIN, 0});
            sources.push_back(Source::Pty);
        } else if (pty.IsOpen()) {
            // No slave open: look again when the rest is over.
            const auto left =
                std::chrono::duration_cast<std::chrono::nanoseconds>(pty.Resume() - now).count();
            // Split into seconds and remainder because tv_nsec must stay below one billion:
            // 1250000000 ns becomes 1 s and 250000000 ns.
            rest.tv_sec = static_cast<time_t>(left / 1000000000);
            rest.tv_nsec = static_cast<long>(left % 1000000000);
            timeout = &rest;
        }
        // With a client connected the listener is not polled, so a further connection waits in the
        // kernel's queue until this one is gone.
        if (tcp.HasClient()) {
            fds.push_back({tcp.ClientFd(), POLLIN, 0});
            sources.push_back(Source::Client);
        } else if (tcp.IsListening()) {
            fds.push_back({tcp.ListenFd(), POLLIN, 0});
            sources.push_back(Source::Listener);
        }
    }
    // Timeout, signal and error all end the round; Run checks for a stop and the next round builds
    // the lists afresh.
    if (ppoll(fds.data(), fds.size(), timeout, nullptr) <= 0) {
        return;
    }
    std::lock_guard<std::mutex> lock(mutex);
    // The stop check is repeated for each source, since serving one can take long when answers are
    // paced.
    for (size_t i = 0; i < fds.size() && !waker.Stopping(); ++i) {
        if (fds[i].revents == 0) {
            continue;
        }
        switch (sources[i]) {
            case Source::Wake:
                waker.Drain();
                break;
            case Source::Pty:
                ServePty();
                break;
            case Source::Listener:
                ServeListener();
                break;
            case Source::Client:
                ServeClient();
                break;
        }
    }
}

void Simulator::Impl::ServePty() {
    Bytes received;
    if (pty.Read(&received) != PtyTransport::ReadResult::Data) {
        return;
    }
    const int baud = pty.LineBaud();
    // One read may complete several requests; their replies go out in order. The line speed is
    // handed to the engine even when pacing is off, and only the writer gets 0 then.
    for (const Reply& reply : engine.Receive(&ptyPending, received, baud)) {
        SendOnPty(reply, paced ? baud : 0);
    }
}

void Simulator::Impl::SendOnPty(const Reply& reply, int pacedBaud) {
    // A serial line cannot be cut: a disconnect fault is silence here.
    if (reply.disconnect || reply.bytes.empty()) {
        return;
    }
    const uint8_t* bytes = reply.bytes.data();
    if (!reply.split) {
        pacer.Write(pty.Fd(), bytes, reply.bytes.size(), pacedBaud, waker);
        return;
    }
    // With 10 bytes and splitAt 4, sends 4 bytes, waits 100 ms and sends the other 6. If the first
    // write or the wait reports failure, the rest is not sent.
    if (pacer.Write(pty.Fd(), bytes, reply.splitAt, pacedBaud, waker) &&
        waker.SleepUntil(PtyTransport::Clock::now() + kSplitGap)) {
        pacer.Write(pty.Fd(), bytes + reply.splitAt, reply.bytes.size() - reply.splitAt, pacedBaud, waker);
    }
}

void Simulator::Impl::ServeListener() {
    if (tcp.Accept()) {
        tcpPending.clear();  // a new connection starts with a clean line
        ++tcpConnections;
    }
}

void Simulator::Impl::ServeClient() {
    Bytes received;
    const TcpTransport::ReadResult result = tcp.Read(&received);
    // Dropping the client makes the next round poll the listener again.
    if (result == TcpTransport::ReadResult::Closed) {
        tcp.DropClient();
        tcpPending.clear();
        ++tcpEndedByClient;
        return;
    }
    if (result != TcpTransport::ReadResult::Data) {
        return;
    }
    for (const Reply& reply : engine.Receive(&tcpPending, received, 0)) {
        if (!SendOnTcp(reply)) {
            // The connection is gone: requests still queued behind it have no one to answer.
            tcp.DropClient();
            tcpPending.clear();
            ++tcpDropped;
            return;
        }
    }
}

// False tells ServeClient to drop the connection, either because a fault asks for it or because a
// write or the wait between two writes failed.
bool Simulator::Impl::SendOnTcp(const Reply& reply) {
    if (reply.disconnect) {
        return false;
    }
    const uint8_t* bytes = reply.bytes.data();
    if (!reply.split) {
        return pacer.Write(tcp.ClientFd(), bytes, reply.bytes.size(), networkBaud, waker);
    }
    return pacer.Write(tcp.ClientFd(), bytes, reply.splitAt, networkBaud, waker) &&
           waker.SleepUntil(Waker::Clock::now() + kSplitGap) &&
           pacer.Write(tcp.ClientFd(), bytes + reply.splitAt, reply.bytes.size() - reply.splitAt, networkBaud,
                       waker);
}

// personality_ is declared before impl_, so it exists when its pointer is handed to the engine and
// outlives the engine on destruction.
Simulator::Simulator(const SimOptions& options)
    : personality_(MakePersonality(options)),
      impl_(std::make_unique<Impl>(personality_.get(), options.faults, options.paced, options.networkBaud)) {}

Simulator::Simulator(std::unique_ptr<UpsPersonality> personality, std::vector<Fault> faults, bool paced)
    : personality_(std::move(personality)),
      impl_(std::make_unique<Impl>(personality_.get(), std::move(faults), paced)) {}

Simulator::~Simulator() {
    Stop();
}

bool Simulator::StartPty() {
    // A null personality, from an unknown name, is caught here before the thread could use it.
    // Once a stop has been requested, no transport can be started.
    if (!personality_ || !impl_->waker.Valid() || impl_->waker.Stopping()) {
        return false;
    }
    {
        std::lock_guard<std::mutex> lock(impl_->mutex);
        if (impl_->pty.IsOpen() || !impl_->pty.Open()) {
            return false;
        }
        std::lock_guard<std::mutex> info(impl_->infoMutex);
        impl_->devicePath = impl_->pty.DevicePath();
    }
    // Called after the lock is released, so the serving thread can take it straight away.
    return impl_->StartThread();
}

bool Simulator::StartTcp(int port, const std::string& address) {
    if (!personality_ || !impl_->waker.Valid() || impl_->waker.Stopping()) {
        return false;
    }
    {
        std::lock_guard<std::mutex> lock(impl_->mutex);
        if (impl_->tcp.IsListening() || !impl_->tcp.Listen(port, address)) {
            return false;
        }
        std::lock_guard<std::mutex> info(impl_->infoMutex);
        impl_->tcpPort = impl_->tcp.Port();
    }
    return impl_->StartThread();
}

// The order matters: without the request the join could wait forever on ppoll, and taking the lock
// before the join would block the thread that needs it to finish. A second call finds nothing to
// join. The device path and port given out earlier stay readable.
void Simulator::Stop() {
    impl_->waker.RequestStop();
    if (impl_->thread.joinable()) {
        impl_->thread.join();
    }
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->pty.Close();
    impl_->tcp.Close();
}

std::string Simulator::DevicePath() const {
    std::lock_guard<std::mutex> lock(impl_->infoMutex);
    return impl_->devicePath;
}

int Simulator::TcpPort() const {
    std::lock_guard<std::mutex> lock(impl_->infoMutex);
    return impl_->tcpPort;
}

std::vector<Bytes> Simulator::Requests() const {
    return impl_->engine.Requests();
}

int Simulator::RequestCount() const {
    return impl_->engine.RequestCount();
}

int Simulator::TcpConnections() const {
    // The counters are atomic, so tests can read them while the serving thread is busy.
    return impl_->tcpConnections;
}

int Simulator::TcpEndedByClient() const {
    return impl_->tcpEndedByClient;
}

int Simulator::TcpDroppedBySimulator() const {
    return impl_->tcpDropped;
}

bool Simulator::PtyHungUp() const {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    if (!impl_->pty.IsOpen()) {
        return true;
    }
    // No events are requested because poll reports POLLHUP regardless, and the zero timeout makes
    // it return at once.
    pollfd pfd{impl_->pty.Fd(), 0, 0};
    return poll(&pfd, 1, 0) == 1 && (pfd.revents & POLLHUP) != 0;
}

// Samples the request count every 10 ms and restarts the quiet period when it changes. With the
// defaults, a single request 100 ms after the call gives a return at about 250 ms. Reaching the
// limit is not reported to the caller.
void Simulator::WaitUntilQuiet(int quietMs, int limitMs) const {
    using Clock = std::chrono::steady_clock;
    const auto giveUp = Clock::now() + std::chrono::milliseconds(limitMs);
    int seen = RequestCount();
    auto since = Clock::now();
    while (Clock::now() - since < std::chrono::milliseconds(quietMs) && Clock::now() < giveUp) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        const int now = RequestCount();
        if (now != seen) {
            seen = now;
            since = Clock::now();
        }
    }
}

}  // namespace ondravel
