// The simulator's engine and transports, driven through a real pseudo-terminal and loopback TCP with
// a small personality whose answers show what the engine handed it.

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "support/UpsSimWire.h"
#include "upssim/core/Simulator.h"

namespace ondravel {

namespace {

using Clock = std::chrono::steady_clock;

// Requests are 'R' and two bytes; other bytes are noise. The answer repeats the request and tells the
// line speed: "Rxy@9600\n".
class EchoUps : public UpsPersonality {
  public:
    // Called with the bytes received so far: 0 means wait for more, otherwise it is the number of
    // bytes to take off the front. "xxR01" gives 1 and 1 for the noise, then 3 for the request;
    // "R0" gives 0 until its third byte comes.
    size_t RequestLength(const Bytes& pending) const override {
        if (pending.empty()) {
            return 0;
        }
        if (pending[0] != 'R') {
            return 1;
        }
        return pending.size() >= 3 ? 3 : 0;
    }
    // The speed is 0 for a request over TCP, which has no line: "R02" is answered "R02@0\n" there
    // and "R02@9600\n" on a pty at 9600.
    Bytes Answer(const Bytes& request, int baud) override {
        std::string text(request.begin(), request.end());
        text += "@" + std::to_string(baud) + "\n";
        return Bytes(text.begin(), text.end());
    }
    Bytes CorruptCheck(const Bytes& answer) const override {
        Bytes corrupt = answer;
        // Flips every bit of the closing newline, 0x0A to 0xF5. back() needs an answer that is not
        // empty, which Answer ensures by adding that newline.
        corrupt.back() ^= 0xFF;
        return corrupt;
    }
    Bytes Refusal(const Bytes&) const override { return {'N', 'A', 'K'}; }
};

Bytes Text(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

std::string AsText(const Bytes& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

class Fd {
  public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) {
            close(fd_);
        }
    }
    int get() const { return fd_; }
    void Close() {
        close(fd_);
        fd_ = -1;
    }

  private:
    int fd_;
};

std::unique_ptr<Simulator> StartEcho(std::vector<Fault> faults = {}, bool paced = false) {
    auto sim = std::make_unique<Simulator>(std::make_unique<EchoUps>(), std::move(faults), paced);
    // Checked with EXPECT, since gtest's fatal ASSERT macros cannot be used in a function that
    // returns a value. Port 0 below leaves the choice of port to the system, and TcpPort() then
    // tells it.
    EXPECT_TRUE(sim->StartPty());
    EXPECT_TRUE(sim->StartTcp(0));
    return sim;
}

std::string Exchange(int fd, const std::string& request, size_t answerSize) {
    EXPECT_TRUE(WriteBytes(fd, Text(request)));
    return AsText(ReadCount(fd, answerSize, 3000));
}

TEST(SimulatorTest, NumbersRequestsOverAllTransportsAndDropsNoise) {
    auto sim = StartEcho();
    ASSERT_FALSE(sim->DevicePath().empty());
    ASSERT_GT(sim->TcpPort(), 0);
    Fd pty(OpenPtySlave(sim->DevicePath()));
    Fd tcp(ConnectLoopback(sim->TcpPort()));
    ASSERT_GE(pty.get(), 0);
    ASSERT_GE(tcp.get(), 0);

    EXPECT_EQ(Exchange(pty.get(), "xxR01", 8), "R01@9600\n");  // noise before a request is skipped
    EXPECT_EQ(Exchange(tcp.get(), "R02", 5), "R02@0\n");
    // A request in two pieces is answered once it is whole; two in one write get two answers.
    ASSERT_TRUE(WriteBytes(tcp.get(), Text("R")));
    // 150 ms of silence show that the lone "R" is held back.
    EXPECT_TRUE(ReadOnce(tcp.get(), 150).empty());
    // "03" completes the waiting "R", and "R04" behind it is a second request in the same write.
    EXPECT_EQ(Exchange(tcp.get(), "03R04", 12), "R03@0\nR04@0\n");

    const std::vector<Bytes> expected = {Text("R01"), Text("R02"), Text("R03"), Text("R04")};
    // Both transports add to one list in order of arrival, with the noise left out.
    EXPECT_EQ(sim->Requests(), expected);
    EXPECT_EQ(sim->RequestCount(), 4);
}

TEST(SimulatorTest, ListensOnTheLoopbackAddressItIsGivenAndNoOther) {
    for (const char* address : {"127.0.0.2", "::1"}) {
        Simulator sim(std::make_unique<EchoUps>(), {});
        ASSERT_TRUE(sim.StartTcp(0, address)) << address;
        Fd tcp(ConnectLoopbackAt(address, sim.TcpPort()));
        ASSERT_GE(tcp.get(), 0) << address;
        EXPECT_EQ(Exchange(tcp.get(), "R01", 5), "R01@0\n") << address;
        EXPECT_LT(ConnectLoopbackAt("127.0.0.3", sim.TcpPort()), 0) << address;
    }
    for (const char* address : {"10.0.0.1", "0.0.0.0", "::", "localhost", ""}) {
        Simulator sim(std::make_unique<EchoUps>(), {});
        EXPECT_FALSE(sim.StartTcp(0, address)) << address;
    }
}

TEST(SimulatorTest, HandsThePersonalityTheLineSpeedTheClientSet) {
    // One simulator serves all four opens, so it must not keep the speed of the first client.
    auto sim = StartEcho();
    const std::pair<speed_t, std::string> speeds[] = {
        {B1200, "1200"}, {B9600, "9600"}, {B19200, "19200"}, {B115200, "115200"}};
    for (const auto& speed : speeds) {
        // Each speed is a fresh open of the slave, as the serial link does when it changes speed.
        Fd pty(OpenPtySlave(sim->DevicePath(), speed.first));
        ASSERT_GE(pty.get(), 0);
        const std::string expected = "R00@" + speed.second + "\n";
        EXPECT_EQ(Exchange(pty.get(), "R00", expected.size()), expected);
    }
}

TEST(SimulatorTest, PtyServesTheNextOpenerAfterTheClientClosed) {
    auto sim = StartEcho();
    {
        Fd first(OpenPtySlave(sim->DevicePath()));
        EXPECT_EQ(Exchange(first.get(), "R01", 9), "R01@9600\n");
    }
    // No slave open for a while: the simulator must keep waiting for one, not give up.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    {
        // A request written just before the close still reaches the UPS.
        Fd quick(OpenPtySlave(sim->DevicePath(), B19200));
        ASSERT_TRUE(WriteBytes(quick.get(), Text("R02")));
        // Waits until the terminal has sent the request on, so that the close that follows does
        // not come before it.
        tcdrain(quick.get());
    }
    Fd again(OpenPtySlave(sim->DevicePath(), B19200));
    ASSERT_GE(again.get(), 0);
    // The simulator reads in its own time, so the count is polled up to 100 times at 10 ms, about
    // a second, and the loop ends early once R02 is in.
    for (int i = 0; i < 100 && sim->RequestCount() < 2; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(sim->RequestCount(), 2);
    tcflush(again.get(), TCIFLUSH);  // the answer to R02 went to a reader that left
    EXPECT_EQ(Exchange(again.get(), "R03", 10), "R03@19200\n");
}

struct FaultCase {
    const char* name;
    Fault fault;
    std::string answer;  // what the faulted request (the 2nd) gets
};

TEST(SimulatorTest, FaultsChangeOnlyTheirOwnRequestsAnswer) {
    // The plain answer is "R02@0\n", 6 bytes. A value of -1 means none was given, and WrongLength
    // then drops the last byte; 2 keeps "R0", and 8 pads with two spaces. A split changes the
    // timing, not the bytes, so it expects the whole answer.
    const FaultCase cases[] = {
        {"silence", {2, FaultKind::Silence, -1}, ""},
        {"corrupt", {2, FaultKind::CorruptCheck, -1}, std::string("R02@0") + '\xF5'},
        {"nak", {2, FaultKind::Nak, -1}, "NAK"},
        {"one byte short", {2, FaultKind::WrongLength, -1}, "R02@0"},
        {"cut", {2, FaultKind::WrongLength, 2}, "R0"},
        {"padded", {2, FaultKind::WrongLength, 8}, "R02@0\n  "},
        {"split", {2, FaultKind::Split, 2}, "R02@0\n"},
        {"garbage", {2, FaultKind::Garbage, -1}, "\x80\xA5\xCA\xEF\x95\xBA"},
    };
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Request numbers start at 1 in each new simulator, so R02 is the faulted one in every
        // case.
        auto sim = StartEcho({c.fault});
        Fd tcp(ConnectLoopback(sim->TcpPort()));
        EXPECT_EQ(Exchange(tcp.get(), "R01", 6), "R01@0\n");
        ASSERT_TRUE(WriteBytes(tcp.get(), Text("R02")));
        // Reads until 300 ms pass without a byte instead of a fixed count, so surplus bytes would
        // show too.
        EXPECT_EQ(AsText(ReadUntilQuiet(tcp.get(), 300)), c.answer);
        EXPECT_EQ(Exchange(tcp.get(), "R03", 6), "R03@0\n");
        EXPECT_EQ(sim->RequestCount(), 3);
    }
}

TEST(SimulatorTest, SplitAnswerArrivesInTwoPiecesOnBothTransports) {
    // Numbers run across both transports, so fault 1 meets the TCP request and fault 2 the pty
    // one. With no value the split is in the middle: 6 bytes as 3 and 3. The pty answer has 9, and
    // the value 3 puts its cut after "R02".
    auto sim = StartEcho({{1, FaultKind::Split, -1}, {2, FaultKind::Split, 3}});
    Fd tcp(ConnectLoopback(sim->TcpPort()));
    Fd pty(OpenPtySlave(sim->DevicePath()));
    const struct {
        int fd;
        std::string first, second;
    } legs[] = {{tcp.get(), "R01", "@0\n"}, {pty.get(), "R02", "@9600\n"}};
    const std::string requests[] = {"R01", "R02"};
    for (size_t i = 0; i < 2; ++i) {
        ASSERT_TRUE(WriteBytes(legs[i].fd, Text(requests[i])));
        const auto start = Clock::now();
        EXPECT_EQ(AsText(ReadOnce(legs[i].fd, 2000)), legs[i].first);
        EXPECT_EQ(AsText(ReadCount(legs[i].fd, legs[i].second.size(), 2000)), legs[i].second);
        // Most of this time is the pause between the pieces; without it the first ReadOnce could
        // get both at once.
        EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(90));
    }
}

TEST(SimulatorTest, DisconnectClosesTheConnectionAndTheNextOneIsServed) {
    auto sim = StartEcho({{2, FaultKind::Disconnect, -1}, {3, FaultKind::Disconnect, -1}});
    {
        Fd tcp(ConnectLoopback(sim->TcpPort()));
        EXPECT_EQ(Exchange(tcp.get(), "R01", 6), "R01@0\n");
        ASSERT_TRUE(WriteBytes(tcp.get(), Text("R02")));
        bool closed = false;
        EXPECT_TRUE(ReadOnce(tcp.get(), 2000, &closed).empty());
        // An empty read alone could also be a timeout; the flag tells a closed connection from
        // mere silence.
        EXPECT_TRUE(closed);
    }
    {
        // Over a serial line there is nothing to cut: the UPS just says nothing.
        Fd pty(OpenPtySlave(sim->DevicePath()));
        ASSERT_TRUE(WriteBytes(pty.get(), Text("R03")));
        EXPECT_TRUE(ReadUntilQuiet(pty.get(), 300).empty());
    }
    Fd tcp(ConnectLoopback(sim->TcpPort()));
    EXPECT_EQ(Exchange(tcp.get(), "R04", 6), "R04@0\n");
    EXPECT_EQ(sim->RequestCount(), 4);
}

TEST(SimulatorTest, PacedAnswerTakesItsWireTime) {
    auto sim = StartEcho({}, true);
    Fd pty(OpenPtySlave(sim->DevicePath(), B1200));
    // "R01@1200\n" is 9 bytes: 90 bits, 75 ms at 1200 baud.
    ASSERT_TRUE(WriteBytes(pty.get(), Text("R01")));
    const auto start = Clock::now();
    EXPECT_EQ(AsText(ReadCount(pty.get(), 9, 3000)), "R01@1200\n");
    // Leaves 5 ms of room under the computed 75, as the clock starts only after the write has
    // returned.
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(70));
}

TEST(SimulatorTest, StopEndsAPacedAnswerAndClosesEverything) {
    // A 1200-byte answer at 1200 baud would take 10 s on the wire.
    class LongUps : public EchoUps {
        Bytes Answer(const Bytes&, int) override { return Bytes(1200, 'x'); }
    };
    Simulator sim(std::make_unique<LongUps>(), {}, true);
    ASSERT_TRUE(sim.StartPty());
    ASSERT_TRUE(sim.StartTcp(0));
    const int port = sim.TcpPort();
    Fd pty(OpenPtySlave(sim.DevicePath(), B1200));
    ASSERT_TRUE(WriteBytes(pty.get(), Text("R01")));
    EXPECT_FALSE(ReadOnce(pty.get(), 2000).empty());  // the answer is under way

    const auto start = Clock::now();
    sim.Stop();
    // Well under the 10 s of the whole answer, so Stop cannot have waited for it to finish.
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(2));
    EXPECT_LT(ConnectLoopback(port), 0);
    EXPECT_FALSE(sim.StartTcp(0));  // a stopped simulator stays stopped
    sim.Stop();                     // and stopping again does nothing
}

TEST(SimulatorTest, ParseFaultReadsEveryKindAndRefusesBadText) {
    const struct {
        const char* text;
        bool ok;
        Fault fault;
    } cases[] = {
        {"3:silence", true, {3, FaultKind::Silence, -1}},
        {"1:corrupt", true, {1, FaultKind::CorruptCheck, -1}},
        {"12:nak", true, {12, FaultKind::Nak, -1}},
        {"2:length", true, {2, FaultKind::WrongLength, -1}},
        {"2:length:0", true, {2, FaultKind::WrongLength, 0}},
        {"5:split:40", true, {5, FaultKind::Split, 40}},
        {"7:disconnect", true, {7, FaultKind::Disconnect, -1}},
        {"0:silence", false, {}},
        {"-1:silence", false, {}},
        {"x:silence", false, {}},
        {"3", false, {}},
        {"3:", false, {}},
        {"3:loud", false, {}},
        {"3:nak:4", false, {}},
        {"3:split:", false, {}},
        {"3:split:-2", false, {}},
        {"3:split:4:5", false, {}},
        {" 3:silence", false, {}},
    };
    // A value left out is stored as -1, which keeps it apart from a written 0 as in "2:length:0".
    // A nak takes no value, so "3:nak:4" is refused.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Values that none of the cases yields, so the checks below also show that ParseFault
        // leaves the caller's fault untouched when it refuses the text.
        Fault fault{99, FaultKind::Nak, 99};
        ASSERT_EQ(ParseFault(c.text, &fault), c.ok);
        const Fault expected = c.ok ? c.fault : Fault{99, FaultKind::Nak, 99};
        EXPECT_EQ(fault.request, expected.request);
        EXPECT_EQ(fault.kind, expected.kind);
        EXPECT_EQ(fault.value, expected.value);
    }
}

TEST(SimulatorTest, MakesThePersonalityNamed) {
    SimOptions options;
    for (const char* name : {"kazur-block", "kazur-memory", "vorne"}) {
        options.personality = name;
        EXPECT_NE(MakePersonality(options), nullptr) << name;
    }
    options.personality = "kazur";
    EXPECT_EQ(MakePersonality(options), nullptr);
    // It can be built without a personality, but then neither transport starts.
    Simulator unknown(options);
    EXPECT_FALSE(unknown.StartPty());
    EXPECT_FALSE(unknown.StartTcp(0));
}

}  // namespace

}  // namespace ondravel
