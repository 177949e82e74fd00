// The network link over loopback TCP: start-up, connection, requests with their trace, receptions and
// their results, and the address helpers.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netdb.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "TcpPeer.h"
#include "link/NetworkPortParameter.h"
#include "link/SystemEnvironment.h"
#include "support/TraceCapture.h"

namespace ondravel {

namespace {

using Clock = std::chrono::steady_clock;

// Whole milliseconds, rounded down, from a clock that does not follow changes of the system time.
long MsSince(Clock::time_point start) {
    return static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

// Values wrap past 0xFF: in a request of 200 bytes, index 192 is 0x00 again. The rising pattern
// makes a lost or swapped byte show up in the comparison.
Bytes Counting(int n) {
    Bytes bytes(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        bytes[static_cast<size_t>(i)] = static_cast<uint8_t>(0x40 + i);
    }
    return bytes;
}

TEST(NetworkStartup, SecondCallFindsTheLinkReadyAndTracesNothing) {
    TraceCapture trace;
    SystemLinkEnvironment machine;
    NetworkPortParameter link{ProcessTrace(), machine};
    EXPECT_EQ(link.Startup(), 0);
    EXPECT_EQ(link.StartupState, 2);
    const std::string first = trace.Console();
    EXPECT_EQ(link.Startup(), 0);
    EXPECT_EQ(trace.Console(), first);

    char host[201] = {};
    gethostname(host, 200);
    size_t at = 0;
    for (const std::string& line :
         {std::string("\nOpen WINSOCK.DLL ... "), std::string("   \nVersion: 1.1"),
          std::string("   \nStatus: Running"), std::string("   \nMax.sockets: "),
          std::string("   \nMax.UDP datagram size: 65507"), std::string("   \nLocal IP address: "),
          "  " + std::string(host) + "\n\n"}) {
        const size_t found = first.find(line, at);
        ASSERT_NE(found, std::string::npos) << line << " in " << ShowLineEnds(first);
        at = found + line.size();
    }
    EXPECT_EQ(at, first.size());
}

// Close releases the start of the library once; the owners' own clean-up after it does nothing more,
// and a reused link starts again (tracing its start anew).
TEST(NetworkStartup, ClosedLinkIsStartedAgainWhenReused) {
    TraceCapture trace;
    SystemLinkEnvironment machine;
    NetworkPortParameter link{ProcessTrace(), machine};
    ASSERT_EQ(link.Startup(), 0);
    link.Close();
    EXPECT_EQ(link.StartupState, 0);
    link.Cleanup();
    EXPECT_EQ(link.StartupState, 0);
    const size_t traced = trace.Console().size();
    EXPECT_EQ(link.Startup(), 0);
    EXPECT_EQ(link.StartupState, 2);
    EXPECT_NE(trace.Console().find("\nOpen WINSOCK.DLL ... ", traced), std::string::npos);
    link.Close();
}

TEST(NetworkConnect, ConnectsOnlyToDottedAddressesAndTheLowSixteenBitsOfThePort) {
    TcpPeer peer;
    struct Case {
        const char* address;
        int port;
        bool ok;
    };
    const std::vector<Case> cases = {
        {"127.0.0.1", peer.Port(), true},   {"127.0.0.1", peer.Port() + 0x30000, true},
        {"localhost", peer.Port(), false},  // a name is not looked up
        {"127.0.0.1", UnusedPort(), false}, {"", peer.Port(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.address) + ":" + std::to_string(c.port));
        TraceCapture trace;
        SystemLinkEnvironment machine;
        NetworkPortParameter link{ProcessTrace(), machine};
        link.Port = c.port;
        std::strcpy(link.IpAddress, c.address);
        ASSERT_EQ(link.Startup(), 0);
        EXPECT_EQ(link.Connect(), c.ok);
        EXPECT_EQ(link.Socket >= 0, c.ok);
        if (c.ok) {
            EXPECT_TRUE(peer.Accept(2000));
            peer.Close();
        }
        link.Close();
        EXPECT_EQ(link.Socket, -1);
        trace.Stop();
        const std::string failure = "\n\rBind UDP socket on port " +
                                    std::to_string(static_cast<unsigned>(c.port)) +
                                    " error 4294967295 [FFFFFFFF] !";
        EXPECT_EQ(trace.Console().find(failure) != std::string::npos, !c.ok) << ShowLineEnds(trace.Console());
        EXPECT_NE(trace.Console().find(std::string(link.HostName) + " [" + link.LocalAddressText + "] ... "),
                  std::string::npos);
    }
}

TEST(NetworkSend, RequestsGoOutWhole_TheTraceShowsAtMostThirtyBytes) {
    // 30 and 31 sit on either side of the trace limit; the peer must receive the full request in
    // each case.
    for (int length : {1, 30, 31, 200}) {
        SCOPED_TRACE(length);
        ConnectedLink net;
        ASSERT_TRUE(net.connected);
        TraceCapture trace;
        const Bytes request = Counting(length);
        EXPECT_EQ(net.link.Send(request.data(), length), 0);
        EXPECT_EQ(net.peer.Read(1000), request);
        EXPECT_EQ(net.link.SendLength, length);
        EXPECT_STREQ(net.link.DestinationText, "127.0.0.1");
        const std::string console = trace.Console();
        // The dump covers the first 30 bytes at most, and the last argument tells DumpLines that
        // more followed, here for 31 and 200.
        const std::string shown =
            DumpLines(Bytes(request.begin(), request.begin() + std::min(length, 30)), "->", length > 30);
        const size_t sent = console.find("  sent " + std::to_string(length) + " bytes to 127.0.0.1: \n  \n");
        ASSERT_NE(console.find("  UDP  : Send REQUEST packet to [127.0.0.1] ... OK   \n"), std::string::npos)
            << ShowLineEnds(console);
        ASSERT_NE(sent, std::string::npos) << ShowLineEnds(console);
        // Skips the four characters that close the header line and compares all the rest, so
        // anything traced after the dump would fail the test too.
        EXPECT_EQ(console.substr(console.find("\n  \n", sent) + 4), shown);
    }
}

TEST(NetworkSend, UnusableAddressOrLengthSendsNothing) {
    struct Case {
        const char* address;
        int count;
        std::string line;
    };
    for (const Case& c :
         std::vector<Case>{{"255.255.255.255", 12, "ERROR  : Bad request IP address [255.255.255.255]"},
                           {"127.0.0.1", NetworkBufferSize + 1, "ERROR  : Bad request length [2501]"},
                           {"127.0.0.1", -1, "ERROR  : Bad request length [-1]"}}) {
        SCOPED_TRACE(c.line);
        ConnectedLink net;
        ASSERT_TRUE(net.connected);
        // The address is replaced after connecting, so the peer is there to notice any byte that
        // gets out despite the refusal.
        std::strcpy(net.link.IpAddress, c.address);
        TraceCapture trace;
        // Longer than the largest count in the table, so the refused 2501 still lies within the
        // buffer.
        const Bytes request(NetworkBufferSize + 10, 0x41);
        EXPECT_EQ(net.link.Send(request.data(), c.count), 1);
        EXPECT_TRUE(net.peer.Read(200).empty());
        EXPECT_NE(trace.Console().find(c.line), std::string::npos) << trace.Console();
    }
}

TEST(NetworkSend, WithoutSocketReturnsNineSilently) {
    ConnectedLink net;
    ASSERT_TRUE(net.connected);
    // Closing before the capture begins keeps whatever Close traces out of the text compared
    // below.
    net.link.Close();
    TraceCapture trace;
    const Bytes request = Counting(12);
    EXPECT_EQ(net.link.Send(request.data(), 12), 9);
    trace.Stop();
    EXPECT_EQ(trace.Console(), "");
}

TEST(NetworkSend, VanishedAdapterIsTracedAndDoesNotEndTheProgram) {
    ConnectedLink net;
    ASSERT_TRUE(net.connected);
    // Writing to a reset TCP connection raises SIGPIPE by default, which would end the whole test
    // program; reaching the end of this test shows that the link prevents it.
    net.peer.Reset();
    TraceCapture trace;
    const Bytes request = Counting(12);
    // The first request may still be accepted by the local stack; one of the next ones meets the reset.
    for (int i = 0; i < 5 && trace.Console().find(" Function: sendto Error: ") == std::string::npos; ++i) {
        // The result stays 0 even for the send that fails: the error appears in the trace alone,
        // so callers cannot learn of it from the return value.
        EXPECT_EQ(net.link.Send(request.data(), 12), 0);
        // Gives the reset time to reach the local socket before the next attempt.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_NE(trace.Console().find(" Function: sendto Error: "), std::string::npos);
}

TEST(NetworkReceive, ReturnsWhatIsWaitingAtOnce) {
    ConnectedLink net;
    ASSERT_TRUE(net.connected);
    const Bytes request = Counting(12);
    ASSERT_EQ(net.link.Send(request.data(), 12), 0);
    // Far above the one second allowed below, so a Receive that waited for more data or for its
    // limit would be noticed.
    net.link.ReceiveLimitMs = 5000;
    TraceCapture trace;
    net.peer.Write(Bytes{0x06});
    std::vector<uint8_t> buffer(NetworkBufferSize, 0xAA);
    int count = 0;
    const auto start = Clock::now();
    EXPECT_EQ(net.link.Receive(buffer.data(), &count), 0);
    EXPECT_LT(MsSince(start), 1000);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(buffer[0], 0x06);
    const std::string console = trace.Console();
    EXPECT_NE(console.find("  received 1 bytes from 127.0.0.1: \n  \n<-06\n\r"), std::string::npos)
        << ShowLineEnds(console);
}

TEST(NetworkReceive, SilenceEndsAtTheLimitAfterOneWait) {
    ConnectedLink net;
    ASSERT_TRUE(net.connected);
    net.link.ReceiveLimitMs = 300;
    TraceCapture trace;
    std::vector<uint8_t> buffer(NetworkBufferSize, 0xAA);
    int count = 42;
    const auto start = Clock::now();
    EXPECT_EQ(net.link.Receive(buffer.data(), &count), 3);
    const long elapsed = MsSince(start);
    EXPECT_GE(elapsed, 290);
    EXPECT_LT(elapsed, 2000);
    EXPECT_EQ(count, 42);
    // A reception that times out still clears the first four bytes of the buffer; the fifth keeps
    // its fill value, and the count is left as it was.
    EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + 5), (Bytes{0, 0, 0, 0, 0xAA}));
    trace.Stop();
    EXPECT_EQ(trace.Console(), "@");  // the wait sleeps: no poll after poll
}

TEST(NetworkReceive, EndedConnectionGivesFourAndNoSocketTwo) {
    // An orderly close and a reset must look the same to the caller: result 4, well before the
    // 5000 ms limit, with the count unchanged.
    for (bool abortive : {false, true}) {
        SCOPED_TRACE(abortive);
        ConnectedLink net;
        ASSERT_TRUE(net.connected);
        net.link.ReceiveLimitMs = 5000;
        abortive ? net.peer.Reset() : net.peer.Close();
        std::vector<uint8_t> buffer(NetworkBufferSize);
        int count = 42;
        const auto start = Clock::now();
        EXPECT_EQ(net.link.Receive(buffer.data(), &count), 4);
        EXPECT_LT(MsSince(start), 1000);
        EXPECT_EQ(count, 42);
        // Once the link itself is closed there is no socket to wait on, which is reported as 2 and
        // thus stays distinct from a peer that has gone.
        net.link.Close();
        EXPECT_EQ(net.link.Receive(buffer.data(), &count), 2);
        EXPECT_EQ(count, 42);
    }
}

TEST(NetworkAddresses, LookUpHostSkipsNumericTexts) {
    struct Case {
        const char* text;
        const char* address;  // null: not resolved
    };
    // Texts made of digits and dots are refused without a lookup, even an incomplete one such as
    // 1.2.3, and so is an empty text. A false result here therefore does not mean that the address
    // is unusable.
    for (const Case& c : std::vector<Case>{{"192.168.1.1", nullptr},
                                           {"127.0.0.1", nullptr},  // would resolve, but is not looked up
                                           {"", nullptr},
                                           {"1.2.3", nullptr},
                                           {"localhost", "127.0.0.1"}}) {
        SCOPED_TRACE(c.text);
        uint32_t address = 0;
        const bool resolved = LookUpHost(c.text, &address);
        EXPECT_EQ(resolved, c.address != nullptr);
        if (resolved) {
            in_addr first{};
            // The looked-up value is already in network byte order, so it goes into in_addr
            // without conversion.
            first.s_addr = address;
            EXPECT_STREQ(inet_ntoa(first), c.address);
        }
    }
}

TEST(NetworkAddresses, DottedTextShowsTheStoredBytesInOrder) {
    const uint8_t stored[4] = {0xC0, 0xA8, 0x01, 0x0A};
    uint32_t address = 0;
    // Copying the bytes keeps their order in memory, so the expected text is the same on
    // little-endian and big-endian machines.
    std::memcpy(&address, stored, sizeof(address));
    const char* text = DottedText(address);
    EXPECT_STREQ(text, "192.168.1.10");
    EXPECT_EQ(DottedText(inet_addr("10.0.0.255")), text);  // one buffer for every caller on the thread
    EXPECT_STREQ(text, "10.0.0.255");
}

}  // namespace

}  // namespace ondravel
