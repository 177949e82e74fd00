// Gathering one answer from the receptions of the network link, over loopback TCP.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "TcpPeer.h"
#include "base/ByteCount.h"
#include "link/NetworkExchange.h"

namespace ondravel {

namespace {

using Clock = std::chrono::steady_clock;

// Uses the steady clock, so a change of the system time cannot distort the measured limits.
long MsSince(Clock::time_point start) {
    return static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

// Pieces such as (1, 5) and (6, 7) join to Sequence(1, 12), which lets the gathered bytes be
// compared with a single run.
Bytes Sequence(uint8_t first, int n) {
    Bytes bytes(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        bytes[static_cast<size_t>(i)] = static_cast<uint8_t>(first + i);
    }
    return bytes;
}

TEST(ReceiveAnswer, GathersTheReceptionsOfOneAnswer) {
    struct Case {
        const char* name;
        std::vector<Bytes> pieces;  // written 200 ms apart
        int expected;
        int limitMs;
        int result;
        int count;  // -1: the count place keeps its value
        long atLeastMs;
        long atMostMs;
    };
    // The split answer is complete at its 12th byte, after about 200 ms, and must not wait out the
    // one-second pause that ends the short answer. Surplus bytes of a reception are kept and
    // counted, and silence gives 3 once the link's own limit has passed.
    const std::vector<Case> cases = {
        {"split answer", {Sequence(1, 5), Sequence(6, 7)}, 12, 5000, 0, 12, 150, 900},
        {"short answer ends a second after its last byte", {Sequence(1, 5)}, 12, 5000, 0, 5, 900, 2500},
        {"more than expected in one reception", {Sequence(1, 20)}, 12, 5000, 0, 20, 0, 900},
        {"silence", {}, 12, 300, 3, -1, 290, 2000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ConnectedLink net;
        ASSERT_TRUE(net.connected);
        net.link.ReceiveLimitMs = c.limitMs;
        // ReceiveAnswer blocks, so the pieces are written from a second thread. It borrows net and
        // c by reference and must be joined before this round ends.
        std::thread adapter([&] {
            for (const Bytes& piece : c.pieces) {
                net.peer.Write(piece);
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
            }
        });
        std::vector<uint8_t> buffer(NetworkBufferSize, 0);
        int count = -1;
        const auto start = Clock::now();
        // EXPECT and not ASSERT until the join: leaving the test with a joinable thread would
        // terminate the program.
        EXPECT_EQ(ReceiveAnswer(net.link, buffer.data(), &count, c.expected), c.result);
        const long elapsed = MsSince(start);
        adapter.join();
        EXPECT_GE(elapsed, c.atLeastMs);
        EXPECT_LE(elapsed, c.atMostMs);
        EXPECT_EQ(count, c.count);
        if (c.count > 0) {
            EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + c.count), Sequence(1, c.count));
        }
    }
}

TEST(ReceiveAnswer, AStreamThatNeverPausesEndsAtTheLinkLimit) {
    ConnectedLink net;
    ASSERT_TRUE(net.connected);
    ByteCount received;
    net.link.ReceivedCounter = &received;
    net.link.ReceiveLimitMs = 1200;
    // One byte at a time, each sent once the link has taken the one before and a pause has passed:
    // every byte is a reception of its own, and the receptions come at least PaceMs apart. They come
    // until the answer has ended, far more of them than fit in the limit.
    constexpr int PaceMs = 100;
    std::atomic<bool> stop{false};
    std::vector<Clock::time_point> sent;
    std::thread adapter([&] {
        for (int i = 0; i < 100 && !stop; ++i) {
            net.peer.Write(Bytes{static_cast<uint8_t>(i)});
            sent.push_back(Clock::now());
            const auto giveUp = Clock::now() + std::chrono::seconds(10);
            while (received.Value() <= i && !stop && Clock::now() < giveUp) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(PaceMs));
        }
    });
    std::vector<uint8_t> buffer(NetworkBufferSize);
    int count = 0;
    const auto start = Clock::now();
    EXPECT_EQ(ReceiveAnswer(net.link, buffer.data(), &count, 100), 0);
    const auto returned = Clock::now();
    const long elapsed = MsSince(start);
    stop = true;
    adapter.join();
    EXPECT_GE(elapsed, 1100);
    EXPECT_LT(elapsed, 2500);
    // The stream never paused: no byte came later than 1000 ms after the one before, nor the end of
    // the answer after the last byte sent before it, so only the limit can have ended the answer.
    ASSERT_FALSE(sent.empty());
    Clock::time_point last = sent.front();
    for (const Clock::time_point& at : sent) {
        if (at > returned) {
            break;
        }
        EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(at - last).count(), 1000);
        last = at;
    }
    EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(returned - last).count(), 1000);
    // The answer is every byte the link took, in order: all those sent well before the limit passed
    // (the link went on gathering receptions up to it), and no more than were paced out since the
    // call began.
    const auto early = start + std::chrono::milliseconds(700);
    const long sentEarly =
        std::count_if(sent.begin(), sent.end(), [&](Clock::time_point at) { return at < early; });
    EXPECT_GE(sentEarly, 2);
    EXPECT_GE(count, sentEarly);
    EXPECT_LE(count, 1 + elapsed / PaceMs);
    EXPECT_LT(count, 100);
    EXPECT_EQ(count, received.Value());
    EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + count), Sequence(0, count));
}

TEST(ReceiveAnswer, FirstReceptionFailingGivesItsResult) {
    ConnectedLink net;
    ASSERT_TRUE(net.connected);
    net.peer.Close();
    std::vector<uint8_t> buffer(NetworkBufferSize);
    int count = 42;
    // The 4 of a closed connection is passed on as it is, and the count place keeps its 42.
    EXPECT_EQ(ReceiveAnswer(net.link, buffer.data(), &count, 12), 4);
    EXPECT_EQ(count, 42);
}

}  // namespace

}  // namespace ondravel
