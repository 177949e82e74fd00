#include "upssim/core/VorneUps.h"

#include <algorithm>

#include "upssim/core/CoveringBytes.h"

namespace ondravel {

namespace {

constexpr uint8_t kIdentify = 0xC0;
constexpr uint8_t kIdentifyExtended = 0xF0;
constexpr uint8_t kHistory = 0xE0;
constexpr uint8_t kMemoryPrefix = 0xB0;  // also the refusal and the opening's acceptance
constexpr uint8_t kBlockRequest = 0x72;
constexpr uint8_t kOpening = 0xFE;
constexpr uint8_t kAddressRead = 0x57;
constexpr uint8_t kClosing = 0x58;
constexpr size_t kBlockAnswerSize = 103;
constexpr size_t kMemoryAnswerSize = 130;
constexpr size_t kSlotIndexAt = 11;    // history answer: the slot index
constexpr size_t kHistorySumAt = 101;  // history answer: the sum, 2 bytes

// Contents streams, so that no two kinds of answer share bytes.
enum Stream : uint32_t {
    kIdentStream = 1,
    kExtendedStream,
    kHistoryStream,
    kMemoryStream,
    kUnknownAddressStream
};

// A well-mixed byte for (seed, stream, index, position): covers 0x00..0xFF evenly, so the answers
// carry every byte value a binary file must keep.
uint8_t ContentByte(unsigned seed, uint32_t stream, uint32_t index, uint32_t position) {
    uint32_t x = seed * 0x9E3779B9u ^ stream * 0x85EBCA6Bu ^ index * 0xC2B2AE35u ^ position * 0x27D4EB2Fu;
    x ^= x >> 16;
    x *= 0x7FEB352Du;
    x ^= x >> 15;
    x *= 0x846CA68Bu;
    x ^= x >> 16;
    return static_cast<uint8_t>(x);
}

// The key of a window of a contents stream (CoveringBytes.h).
uint32_t WindowKey(unsigned seed, uint32_t stream, uint32_t window) {
    return ContentByte(seed, stream, window, 0) | ContentByte(seed, stream, window, 1) << 8 |
           ContentByte(seed, stream, window, 2) << 16;
}

// Byte j (0..99) of the n-th history record's own bytes (all but the slot index and the sum). The 256
// byte values, in an order of the seed, are cut into three parts of 100, 100 and 56; a record whose n
// leaves the remainder r when divided by 3 holds part r, in an order of its own (the rest of a record
// of the short part is plain contents). So any three records in a row hold every byte value, whichever
// of them a download keeps.
uint8_t HistoryContentByte(unsigned seed, uint32_t n, uint32_t j) {
    constexpr uint32_t kPartSize[] = {100, 100, 56};
    const uint32_t part = n % 3;
    if (j >= kPartSize[part]) {
        return ContentByte(seed, kHistoryStream, n, j);
    }
    // j -> (j * step + shift) mod size is a bijection when step and size share no factor.
    const uint32_t size = kPartSize[part];
    uint32_t step = 1 + 2 * (ContentByte(seed, kHistoryStream, n, 0x100) % 64u);
    while (step % 5 == 0 || step % 7 == 0) {
        step += 2;
    }
    const uint32_t shift = ContentByte(seed, kHistoryStream, n, 0x101);
    const uint32_t index = 100 * part + (j * step + shift) % size;
    return CoveringByte(WindowKey(seed, kHistoryStream, 0xFFFFFFFFu), index);
}

// A 103-byte block: contents, then the sum of bytes 0..99 little-endian in 101..102 (byte 100 is
// outside the sum).
void SealBlock(Bytes* block) {
    unsigned sum = 0;
    for (size_t i = 0; i < 100; ++i) {
        sum += (*block)[i];
    }
    (*block)[101] = static_cast<uint8_t>(sum & 0xFF);
    (*block)[102] = static_cast<uint8_t>((sum >> 8) & 0xFF);
}

Bytes FilledBlock(unsigned seed, uint32_t stream, uint32_t index, size_t size) {
    Bytes block(size);
    for (size_t i = 0; i < size; ++i) {
        block[i] = ContentByte(seed, stream, index, static_cast<uint32_t>(i));
    }
    return block;
}

}  // namespace

const std::array<uint32_t, 34> VorneUps::kAddressTable = {
    0xE100,   0xE180,   0xE200,   0xE280,   0xE300,   0xE380,   0xE400,   0xE480, 0xE500,
    0xE580,   0xE600,   0xE680,   0xE700,   0xE780,   0xF600,   0xF680,   0xF700, 0xF780,
    0xF800,   0xF880,   0xF900,   0xF980,   0xFA00,   0xFA80,   0xFD00,   0xFD80, 0x3F0000,
    0x3F0080, 0x3F1D00, 0x3F1D80, 0x3F1E00, 0x3F1E80, 0x3F1F00, 0x3F1F80,
};

VorneUps::VorneUps(const VorneUpsConfig& config) : config_(config) {}

size_t VorneUps::RequestLength(const Bytes& pending) const {
    if (pending.empty()) {
        return 0;
    }
    switch (pending[0]) {
        case kIdentify:
        case kIdentifyExtended:
        case kHistory:
            return 1;
        case kAddressRead:
        case kClosing:
            return 13;
        case kMemoryPrefix:
            if (pending.size() < 2) {
                return 0;
            }
            return pending[1] == kBlockRequest || pending[1] == kOpening ? 5 : 1;
        default:
            return 1;
    }
}

bool VorneUps::IsRequest(const Bytes& piece) const {
    if (piece.size() != 1) {
        return true;
    }
    return piece[0] == kIdentify || piece[0] == kIdentifyExtended || piece[0] == kHistory;
}

Bytes VorneUps::Answer(const Bytes& request, int /*baud*/) {
    if (request.empty()) {
        return {};
    }
    switch (request[0]) {
        case kIdentify:
            return IdentificationAnswer(false);
        case kIdentifyExtended:
            return IdentificationAnswer(true);
        case kHistory:
            return HistoryAnswer(historySent_++);
        case kMemoryPrefix:
            return request.size() == 5 && request[1] == kBlockRequest ? BlockAnswer(request)
                                                                      : OpeningAnswer(request);
        case kAddressRead:
            return AddressAnswer(request);
        default:
            return {};  // the closing request and anything unknown: no answer
    }
}

Bytes VorneUps::BlockAnswer(const Bytes& request) const {
    if (!config_.newProtocol) {
        return {kMemoryPrefix};
    }
    const unsigned sum = request[0] + request[1] + request[2] + request[3];
    if (request[3] != 0x00 || request[4] != static_cast<uint8_t>(sum)) {
        return {};  // a garbled request: the UPS does not know it and stays silent
    }
    const std::array<uint8_t, 128> block = MemoryBlock(request[2]);
    Bytes answer(block.begin(), block.end());
    unsigned blockSum = 0;
    for (uint8_t byte : block) {
        blockSum += byte;
    }
    answer.push_back(static_cast<uint8_t>(blockSum & 0xFF));
    answer.push_back(static_cast<uint8_t>((blockSum >> 8) & 0xFF));
    return answer;
}

Bytes VorneUps::OpeningAnswer(const Bytes& request) const {
    static const Bytes kOpeningRequest = {kMemoryPrefix, kOpening, 0x00, 0x01, 0xAF};
    if (request != kOpeningRequest) {
        return {};
    }
    return {config_.oldProtocol ? kMemoryPrefix : uint8_t{0x00}};
}

Bytes VorneUps::AddressAnswer(const Bytes& request) const {
    if (!config_.oldProtocol || request.size() != 13 ||
        std::any_of(request.begin() + 5, request.end(), [](uint8_t byte) { return byte != 0; })) {
        return {};
    }
    const uint32_t address =
        request[1] | request[2] << 8 | request[3] << 16 | static_cast<uint32_t>(request[4]) << 24;
    const auto entry = std::find(kAddressTable.begin(), kAddressTable.end(), address);
    Bytes answer;
    if (entry != kAddressTable.end()) {
        const std::array<uint8_t, 128> block = MemoryBlock(static_cast<int>(entry - kAddressTable.begin()));
        answer.assign(block.begin(), block.end());
    } else {
        answer = FilledBlock(config_.seed, kUnknownAddressStream, address, 128);
    }
    unsigned sum = 0;
    for (uint8_t byte : answer) {
        sum += byte;
    }
    answer.push_back(static_cast<uint8_t>(sum));  // the trailing byte: the low byte of the data's sum
    return answer;
}

Bytes VorneUps::CorruptCheck(const Bytes& answer) const {
    Bytes corrupt = answer;
    if (corrupt.empty()) {
        return corrupt;
    }
    const size_t at = corrupt.size() == kBlockAnswerSize    ? 101
                      : corrupt.size() == kMemoryAnswerSize ? 128
                                                            : corrupt.size() - 1;
    corrupt[at] ^= 0xFF;
    return corrupt;
}

Bytes VorneUps::Refusal(const Bytes& /*request*/) const {
    return {kMemoryPrefix};
}

Bytes VorneUps::IdentificationAnswer(bool extended) const {
    Bytes block = FilledBlock(config_.seed, extended ? kExtendedStream : kIdentStream, 0, kBlockAnswerSize);
    block[2] = static_cast<uint8_t>(config_.identification & 0xFF);
    block[3] = static_cast<uint8_t>(config_.identification >> 8);
    SealBlock(&block);
    return block;
}

Bytes VorneUps::HistoryAnswer(int n) const {
    Bytes block(kBlockAnswerSize);
    size_t j = 0;
    for (size_t i = 0; i < kHistorySumAt; ++i) {
        if (i != kSlotIndexAt) {
            block[i] = HistoryContentByte(config_.seed, static_cast<uint32_t>(n), static_cast<uint32_t>(j++));
        }
    }
    const bool listed = n >= 0 && static_cast<size_t>(n) < config_.slotIndexes.size();
    block[kSlotIndexAt] =
        static_cast<uint8_t>(listed ? config_.slotIndexes[static_cast<size_t>(n)] : n % 256);
    SealBlock(&block);
    return block;
}

// Blocks 2k and 2k+1 share a window: together they hold every byte value.
std::array<uint8_t, 128> VorneUps::MemoryBlock(int block) const {
    std::array<uint8_t, 128> data{};
    for (uint32_t i = 0; i < data.size(); ++i) {
        const uint32_t position = static_cast<uint32_t>(block) * data.size() + i;
        data[i] = CoveringByte(WindowKey(config_.seed, kMemoryStream, position / CoveringWindow), position);
    }
    return data;
}

}  // namespace ondravel
