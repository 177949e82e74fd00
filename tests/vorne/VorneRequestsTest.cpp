// Request bytes of the memory dump and the block sum of the new protocol's answers.

#include <gtest/gtest.h>

#include <vector>

#include "support/VorneFixture.h"
#include "vorne/VorneMemoryDump.h"

namespace ondravel {

// Builds the memory dump's requests byte by byte and checks the sum that ends a block answer. A
// block request is five bytes closed by the low byte of the sum of the first four, so block 33
// gives B0 + 72 + 21 + 00 = 143 and ends in 43. An address read is 13 bytes, with an entry of
// MemoryAddressTable after the first byte and zeros behind it. The two kinds belong to the new and
// the old protocol.
TEST(VorneRequests, BlockRequestCarriesNumberAndSum) {
    const struct {
        int block;
        const char* bytes;
    } cases[] = {{0, "B0 72 00 00 22"}, {1, "B0 72 01 00 23"}, {33, "B0 72 21 00 43"}};
    for (const auto& c : cases) {
        Bytes request(5);
        BuildMemoryBlockRequest(request.data(), c.block);
        EXPECT_EQ(Hex(request), c.bytes) << "block " << c.block;
    }
}

TEST(VorneRequests, AddressReadCarriesTableAddressLeastSignificantFirst) {
    const struct {
        int entry;
        const char* bytes;
    } cases[] = {
        {0, "57 00 E1 00 00 00 00 00 00 00 00 00 00"},  {13, "57 80 E7 00 00 00 00 00 00 00 00 00 00"},
        {14, "57 00 F6 00 00 00 00 00 00 00 00 00 00"}, {25, "57 80 FD 00 00 00 00 00 00 00 00 00 00"},
        {26, "57 00 00 3F 00 00 00 00 00 00 00 00 00"}, {33, "57 80 1F 3F 00 00 00 00 00 00 00 00 00"},
    };
    // The addresses do not form one run: entry 13 is 0xE780 and entry 14 is 0xF600. Entries 26 and
    // 33, such as 0x3F0000, also fill the third address byte.
    for (const auto& c : cases) {
        Bytes request(13, 0xAA);  // every byte must be written
        BuildAddressReadRequest(request.data(), MemoryAddressTable[c.entry]);
        EXPECT_EQ(Hex(request), c.bytes) << "entry " << c.entry;
    }
}

TEST(VorneRequests, BlockSumIsLittleEndianSumOfTheData) {
    const struct {
        uint8_t data;
        uint8_t low;
        uint8_t high;
        bool holds;
    } cases[] = {
        {0xFF, 0x80, 0x7F, true},   // 128 x 0xFF = 32,640
        {0xFF, 0x7F, 0x80, false},  // the same sum high byte first
        {0x00, 0x00, 0x00, true},  {0x01, 0x80, 0x00, true}, {0x01, 0x81, 0x00, false},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> answer(128, c.data);
        // The sum sits in bytes 128 and 129, low byte first: 128 x 0x01 = 128 gives 80 00, and 81
        // 00 is one too many.
        answer.push_back(c.low);
        answer.push_back(c.high);
        EXPECT_EQ(MemoryBlockSumHolds(answer.data()), c.holds)
            << "data " << int(c.data) << " sum bytes " << int(c.low) << " " << int(c.high);
    }
}

}  // namespace ondravel
