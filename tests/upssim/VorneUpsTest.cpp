// The simulated VORNE UPS, spoken to over a real pseudo-terminal and loopback TCP with plain reads and
// writes, the way the download side will speak to it.

#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <set>

#include "support/UpsSimWire.h"
#include "upssim/core/Simulator.h"
#include "upssim/core/VorneUps.h"

namespace ondravel {

namespace {

// The 103-byte block's own test: bytes 0..99 summed, little-endian in 101..102.
bool BlockSumHolds(const Bytes& block) {
    if (block.size() != 103) {
        return false;
    }
    unsigned sum = 0;
    for (size_t i = 0; i < 100; ++i) {
        sum += block[i];
    }
    return block[101] == (sum & 0xFF) && block[102] == ((sum >> 8) & 0xFF);
}

Bytes WithSum16(const std::array<uint8_t, 128>& data) {
    Bytes answer(data.begin(), data.end());
    unsigned sum = 0;
    for (uint8_t byte : data) {
        sum += byte;
    }
    answer.push_back(sum & 0xFF);
    answer.push_back((sum >> 8) & 0xFF);
    return answer;
}

Bytes AddressRead(uint32_t address) {
    Bytes request(13, 0x00);
    request[0] = 0x57;
    for (int i = 0; i < 4; ++i) {
        request[1 + i] = static_cast<uint8_t>(address >> (8 * i));
    }
    return request;
}

// A simulator with a VORNE UPS on both transports, and a client on each.
class VorneWire : public ::testing::Test {
  protected:
    void Start(const VorneUpsConfig& config, std::vector<Fault> faults = {}) {
        SimOptions options;
        options.personality = "vorne";
        options.vorne = config;
        options.faults = std::move(faults);
        sim_ = std::make_unique<Simulator>(options);
        ASSERT_TRUE(sim_->StartPty());
        ASSERT_TRUE(sim_->StartTcp(0));
        pty_ = OpenPtySlave(sim_->DevicePath(), B9600);
        tcp_ = ConnectLoopback(sim_->TcpPort());
        ASSERT_GE(pty_, 0);
        ASSERT_GE(tcp_, 0);
    }
    void TearDown() override {
        for (int fd : {pty_, tcp_}) {
            if (fd >= 0) {
                close(fd);
            }
        }
    }
    // Sends `request` and returns what came back before the line went quiet.
    Bytes Exchange(int fd, const Bytes& request, int quietMs = 150) {
        EXPECT_TRUE(WriteBytes(fd, request));
        return ReadUntilQuiet(fd, quietMs);
    }
    VorneUps& Ups() { return static_cast<VorneUps&>(sim_->Personality()); }

    std::unique_ptr<Simulator> sim_;
    int pty_ = -1;
    int tcp_ = -1;
};

TEST_F(VorneWire, IdentificationAndHistoryBlocksCarryValidSumsAndSlotIndexes) {
    VorneUpsConfig config;
    config.identification = 3004;
    config.slotIndexes = {2, 0, 121, 2};
    Start(config);

    const Bytes ident = Exchange(pty_, {0xC0});
    EXPECT_TRUE(BlockSumHolds(ident));
    EXPECT_EQ(ident, Ups().IdentificationAnswer(false));
    EXPECT_EQ(ident[2] | ident[3] << 8, 3004);
    const Bytes extended = Exchange(tcp_, {0xF0});
    EXPECT_TRUE(BlockSumHolds(extended));
    EXPECT_EQ(extended, Ups().IdentificationAnswer(true));
    EXPECT_NE(extended, ident);

    // Past the configured list, answer n carries slot n mod 256.
    const int expectedSlots[] = {2, 0, 121, 2, 4, 5};
    std::vector<Bytes> answers;
    for (int n = 0; n < 6; ++n) {
        SCOPED_TRACE(n);
        const Bytes answer = Exchange(n % 2 ? tcp_ : pty_, {0xE0});
        ASSERT_TRUE(BlockSumHolds(answer));
        EXPECT_EQ(answer[11], expectedSlots[n]);
        EXPECT_EQ(answer, Ups().HistoryAnswer(n));
        for (const Bytes& earlier : answers) {
            EXPECT_NE(answer, earlier);
        }
        answers.push_back(answer);
    }
    EXPECT_EQ(Ups().HistoryAnswer(300)[11], 300 % 256);
    EXPECT_EQ(sim_->RequestCount(), 8);
}

TEST_F(VorneWire, NewMemoryProtocolAnswersBlocksWithTheirSum) {
    Start(VorneUpsConfig{});
    for (uint8_t n : {0, 17, 33}) {
        SCOPED_TRACE(n);
        EXPECT_EQ(Exchange(tcp_, {0xB0, 0x72, n, 0x00, static_cast<uint8_t>(0x22 + n)}),
                  WithSum16(Ups().MemoryBlock(n)));
    }
    // A request whose last byte is not its sum is not understood: no answer.
    EXPECT_TRUE(Exchange(pty_, {0xB0, 0x72, 0x01, 0x00, 0x22}).empty());
    // Noise before a request is skipped, and not counted as a request.
    EXPECT_EQ(Exchange(pty_, {0x33, 0xB0, 0x11, 0xB0, 0x72, 0x02, 0x00, 0x24}),
              WithSum16(Ups().MemoryBlock(2)));
    EXPECT_EQ(sim_->RequestCount(), 5);
}

TEST_F(VorneWire, OldMemoryProtocolReadsTheAddressTableAndIgnoresTheClosing) {
    Start(VorneUpsConfig{});
    EXPECT_EQ(Exchange(pty_, {0xB0, 0xFE, 0x00, 0x01, 0xAF}), Bytes{0xB0});
    // Entries 0, 26 and 33 as they go on the wire.
    const struct {
        int entry;
        Bytes request;
    } reads[] = {
        {0, {0x57, 0x00, 0xE1, 0x00, 0x00, 0, 0, 0, 0, 0, 0, 0, 0}},
        {26, {0x57, 0x00, 0x00, 0x3F, 0x00, 0, 0, 0, 0, 0, 0, 0, 0}},
        {33, {0x57, 0x80, 0x1F, 0x3F, 0x00, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const auto& read : reads) {
        SCOPED_TRACE(read.entry);
        EXPECT_EQ(read.request, AddressRead(VorneUps::kAddressTable[read.entry]));
        const Bytes answer = Exchange(pty_, read.request);
        ASSERT_EQ(answer.size(), 129u);
        const auto block = Ups().MemoryBlock(read.entry);
        EXPECT_TRUE(std::equal(block.begin(), block.end(), answer.begin()));
    }
    // An address outside the table still gets 129 bytes, the same each time.
    const Bytes unknown = Exchange(tcp_, AddressRead(0x1234));
    EXPECT_EQ(unknown.size(), 129u);
    EXPECT_EQ(Exchange(tcp_, AddressRead(0x1234)), unknown);
    EXPECT_TRUE(Exchange(pty_, Bytes{0x58, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}).empty());
    EXPECT_EQ(sim_->RequestCount(), 7);
}

TEST_F(VorneWire, AUpsWithoutTheProtocolsRefusesThem) {
    VorneUpsConfig config;
    config.newProtocol = false;
    config.oldProtocol = false;
    Start(config);
    EXPECT_EQ(Exchange(tcp_, {0xB0, 0x72, 0x00, 0x00, 0x22}), Bytes{0xB0});
    EXPECT_EQ(Exchange(tcp_, {0xB0, 0xFE, 0x00, 0x01, 0xAF}), Bytes{0x00});
}

TEST_F(VorneWire, FaultsBreakTheBlockSums) {
    Start(VorneUpsConfig{}, {{1, FaultKind::CorruptCheck, -1},
                             {2, FaultKind::CorruptCheck, -1},
                             {3, FaultKind::Nak, -1},
                             {4, FaultKind::WrongLength, 12}});
    const Bytes history = Exchange(pty_, {0xE0});
    EXPECT_FALSE(BlockSumHolds(history));
    Bytes mended = history;
    mended[101] = Ups().HistoryAnswer(0)[101];
    EXPECT_EQ(mended, Ups().HistoryAnswer(0));  // only the stored sum was touched

    const Bytes memory = Exchange(pty_, {0xB0, 0x72, 0x05, 0x00, 0x27});
    const Bytes good = WithSum16(Ups().MemoryBlock(5));
    ASSERT_EQ(memory.size(), 130u);
    EXPECT_NE(memory[128], good[128]);
    EXPECT_TRUE(std::equal(good.begin(), good.begin() + 128, memory.begin()));

    EXPECT_EQ(Exchange(pty_, {0xC0}), Bytes{0xB0});
    const Bytes second = Ups().HistoryAnswer(1);  // the 2nd history request
    EXPECT_EQ(Exchange(pty_, {0xE0}), Bytes(second.begin(), second.begin() + 12));
}

TEST(VorneUpsTest, CutsRequestsByTheirFirstBytes) {
    VorneUps ups{VorneUpsConfig{}};
    const struct {
        Bytes pending;
        size_t length;
        bool request;
    } cases[] = {
        {{}, 0, false},
        {{0xC0, 0xE0}, 1, true},
        {{0xF0}, 1, true},
        {{0xE0}, 1, true},
        {{0xB0}, 0, false},
        {{0xB0, 0x72}, 5, true},
        {{0xB0, 0xFE, 0x00}, 5, true},
        {{0xB0, 0x11}, 1, false},
        {{0x57}, 13, true},
        {{0x58}, 13, true},
        {{0x00}, 1, false},
        {{0x72}, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.pending));
        EXPECT_EQ(ups.RequestLength(c.pending), c.length);
        if (c.length > 0) {
            // The piece as the engine would cut it once enough bytes came.
            Bytes piece = c.pending;
            piece.resize(c.length, 0x00);
            EXPECT_EQ(ups.IsRequest(piece), c.request);
        }
    }
}

// The bytes a serial line can drop or change (XON, XOFF, CR, NUL...) are in every download: any three
// history records in a row (a download keeps at least three), and the first two memory blocks,
// together hold every byte value.
TEST(VorneUpsTest, RecordsHoldEveryByteValue) {
    for (unsigned seed : {1u, 2u, 77u}) {
        VorneUpsConfig config;
        config.seed = seed;
        const VorneUps ups{config};
        for (int first : {0, 1, 2, 7, 200}) {
            std::set<uint8_t> history;
            for (int n = first; n < first + 3; ++n) {
                Bytes answer = ups.HistoryAnswer(n);
                answer.erase(answer.begin() + 101, answer.end());  // the sum
                answer.erase(answer.begin() + 11);                 // the slot index
                history.insert(answer.begin(), answer.end());
            }
            SCOPED_TRACE(testing::Message() << "seed " << seed << ", records from " << first);
            EXPECT_EQ(history.size(), 256u);
        }
        std::set<uint8_t> memory;
        for (int n = 0; n < 2; ++n) {
            const auto block = ups.MemoryBlock(n);
            memory.insert(block.begin(), block.end());
        }
        SCOPED_TRACE(seed);
        EXPECT_EQ(memory.size(), 256u);
    }
}

TEST(VorneUpsTest, ContentsFollowTheSeed) {
    VorneUpsConfig other;
    other.seed = 2;
    const VorneUps first{VorneUpsConfig{}}, again{VorneUpsConfig{}}, second{other};
    EXPECT_EQ(first.MemoryBlock(3), again.MemoryBlock(3));
    EXPECT_NE(first.MemoryBlock(3), second.MemoryBlock(3));
    EXPECT_NE(first.MemoryBlock(3), first.MemoryBlock(4));
    EXPECT_EQ(first.HistoryAnswer(7), again.HistoryAnswer(7));
    EXPECT_NE(first.HistoryAnswer(7), second.HistoryAnswer(7));
}

}  // namespace

}  // namespace ondravel
