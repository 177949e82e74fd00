// The network link on Windows Sockets over loopback TCP, against a listener of the test's own.

#include <gtest/gtest.h>
#include <winsock2.h>
#include <ws2tcpip.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "link/NetworkPortParameter.h"
#include "link/SystemEnvironment.h"
#include "support/TraceCapture.h"

namespace ondravel {

namespace {

using Bytes = std::vector<uint8_t>;

// The adapter's side: a listener on 127.0.0.1, and the one connection it accepts.
class LoopbackAdapter {
  public:
    LoopbackAdapter() {
        WSADATA data{};
        started_ = WSAStartup(0x0202, &data) == 0;
        listener_ = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        int length = sizeof(address);
        bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        listen(listener_, 1);
        getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
    }
    ~LoopbackAdapter() {
        Close();
        closesocket(listener_);
        if (started_) {
            WSACleanup();
        }
    }
    int Port() const { return port_; }
    bool Accept() {
        connection_ = accept(listener_, nullptr, nullptr);
        return connection_ != INVALID_SOCKET;
    }
    void Write(const Bytes& bytes, int flags = 0) {
        send(connection_, reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size()), flags);
    }
    Bytes Read(size_t count) {
        Bytes bytes(count);
        size_t got = 0;
        while (got < count) {
            const int n = recv(connection_, reinterpret_cast<char*>(bytes.data() + got),
                               static_cast<int>(count - got), 0);
            if (n <= 0) {
                break;
            }
            got += static_cast<size_t>(n);
        }
        bytes.resize(got);
        return bytes;
    }
    void Close() {
        if (connection_ != INVALID_SOCKET) {
            closesocket(connection_);
            connection_ = INVALID_SOCKET;
        }
    }

  private:
    bool started_ = false;
    SOCKET listener_ = INVALID_SOCKET;
    SOCKET connection_ = INVALID_SOCKET;
    int port_ = 0;
};

void Aim(NetworkPortParameter* link, int port) {
    link->Port = port;
    std::snprintf(link->IpAddress, sizeof link->IpAddress, "127.0.0.1");
}

TEST(NetworkLinkWindows, StartupDescribesTheSocketsLibraryOnce) {
    TraceCapture trace;
    SystemLinkEnvironment machine;
    NetworkPortParameter link{ProcessTrace(), machine};
    ASSERT_EQ(link.Startup(), 0);
    EXPECT_EQ(link.StartupState, 2);
    const std::string first = trace.Console();
    EXPECT_EQ(link.Startup(), 0);
    EXPECT_EQ(trace.Console(), first);
    link.Close();

    size_t at = 0;
    for (const char* line :
         {"\nOpen WINSOCK.DLL ... ", "   \nVersion: 2.2", "   \nStatus: ", "   \nMax.sockets: ",
          "   \nMax.UDP datagram size: ", "   \nLocal IP address: ", "\n\n"}) {
        const size_t found = first.find(line, at);
        ASSERT_NE(found, std::string::npos) << line << " in " << ShowLineEnds(first);
        at = found;
    }
}

TEST(NetworkLinkWindows, ExchangesWithTheAdapterUntilItHangsUp) {
    LoopbackAdapter adapter;
    SystemLinkEnvironment machine;
    NetworkPortParameter link{ProcessTrace(), machine};
    ASSERT_EQ(link.Startup(), 0);
    Aim(&link, adapter.Port());
    ASSERT_TRUE(link.Connect());
    ASSERT_TRUE(adapter.Accept());

    const Bytes request = {0x02, '0', '1', 'G', 'I', '0', '0', '0', '1', '5', '1', 0x03};
    EXPECT_EQ(link.Send(request.data(), static_cast<int>(request.size())), 0);
    EXPECT_EQ(adapter.Read(request.size()), request);

    adapter.Write({0x31, 0x32, 0x33});
    uint8_t buffer[NetworkBufferSize];
    int count = -1;
    EXPECT_EQ(link.Receive(buffer, &count), 0);
    EXPECT_EQ(Bytes(buffer, buffer + count), (Bytes{0x31, 0x32, 0x33}));
    EXPECT_EQ(link.Source.Address, htonl(INADDR_LOOPBACK));

    // Nothing more within a short limit: 3, the count kept.
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(link.ReceiveWithin(buffer, &count, 300), 3);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(250));
    EXPECT_EQ(count, 3);

    adapter.Close();
    EXPECT_EQ(link.Receive(buffer, &count), 4);
    link.Close();
    EXPECT_EQ(link.Socket, -1);
    EXPECT_EQ(link.Receive(buffer, &count), 2);
    EXPECT_EQ(link.Send(request.data(), static_cast<int>(request.size())), 9);
}

// Out-of-band data is no answer: a wait for received bytes that also watched the error set would end
// on it and then block in the receive without a limit. The wait keeps its limit, and the answer that
// follows is received. (Should the wait end early, the adapter's answer, sent after at most 2 s,
// unblocks the receive, and the result is 0 instead of 3.)
TEST(NetworkLinkWindows, OutOfBandByteDoesNotEndTheWaitForAnAnswer) {
    LoopbackAdapter adapter;
    SystemLinkEnvironment machine;
    NetworkPortParameter link{ProcessTrace(), machine};
    ASSERT_EQ(link.Startup(), 0);
    Aim(&link, adapter.Port());
    ASSERT_TRUE(link.Connect());
    ASSERT_TRUE(adapter.Accept());
    adapter.Write({0x21}, MSG_OOB);

    std::mutex mutex;
    std::condition_variable changed;
    bool waited = false;
    std::thread answer([&] {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait_for(lock, std::chrono::seconds(2), [&] { return waited; });
        adapter.Write({0x06});
    });
    uint8_t buffer[NetworkBufferSize];
    int count = -1;
    const int quiet = link.ReceiveWithin(buffer, &count, 300);
    {
        std::lock_guard<std::mutex> lock(mutex);
        waited = true;
    }
    changed.notify_one();
    answer.join();
    EXPECT_EQ(quiet, 3);
    EXPECT_EQ(count, -1);
    ASSERT_EQ(link.Receive(buffer, &count), 0);
    EXPECT_EQ(Bytes(buffer, buffer + count), Bytes{0x06});
    link.Close();
}

// Each successful start of the sockets library is released exactly once, however often the owner
// cleans up after Close, so a start that belongs to someone else in the process (here the test's own)
// stays; and a closed link starts again when reused.
TEST(NetworkLinkWindows, EachStartIsReleasedOnceAndAClosedLinkStartsAgain) {
    WSADATA data{};
    ASSERT_EQ(WSAStartup(0x0202, &data), 0);
    TraceCapture trace;
    SystemLinkEnvironment machine;
    NetworkPortParameter link{ProcessTrace(), machine};
    ASSERT_EQ(link.Startup(), 0);
    link.Close();
    link.Cleanup();  // as the download procedures do after Close
    link.Cleanup();
    EXPECT_EQ(link.StartupState, 0);
    SOCKET probe = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    EXPECT_NE(probe, INVALID_SOCKET) << "the test's own start was released: " << WSAGetLastError();
    closesocket(probe);

    const size_t traced = trace.Console().size();
    ASSERT_EQ(link.Startup(), 0);  // started again, and traced again
    EXPECT_EQ(link.StartupState, 2);
    EXPECT_NE(trace.Console().find("\nOpen WINSOCK.DLL ... ", traced), std::string::npos);
    link.Close();
    link.Cleanup();

    // Only the test's own start is left: once it is released, the library is down.
    EXPECT_EQ(WSACleanup(), 0);
    probe = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    EXPECT_EQ(probe, INVALID_SOCKET);
    EXPECT_EQ(WSAGetLastError(), WSANOTINITIALISED);
    if (probe != INVALID_SOCKET) {
        closesocket(probe);
    }
}

TEST(NetworkLinkWindows, RefusedConnectionIsTracedAndLeavesNoSocket) {
    int closedPort = 0;
    {
        LoopbackAdapter gone;  // its port, free again once it has closed
        closedPort = gone.Port();
    }
    TraceCapture trace;
    SystemLinkEnvironment machine;
    NetworkPortParameter link{ProcessTrace(), machine};
    ASSERT_EQ(link.Startup(), 0);
    Aim(&link, closedPort);
    EXPECT_FALSE(link.Connect());
    EXPECT_EQ(link.Socket, -1);
    link.Close();
    const std::string expected =
        "\n\rBind UDP socket on port " + std::to_string(closedPort) + " error 4294967295 [FFFFFFFF] !";
    EXPECT_NE(trace.Console().find(expected), std::string::npos) << ShowLineEnds(trace.Console());
}

}  // namespace

}  // namespace ondravel
