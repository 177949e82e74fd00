#pragma once
// The answers of a simulated UPS taken from a fuzzer's bytes, one answer per request. The bytes are a
// sequence of entries, each starting with one byte h:
//   h < 0xC0         an answer of n = (h * 256 + next byte) mod 2501 bytes, which follow
//   0xC0 <= h < 0xE0 an answer of the length the request expects, whose bytes follow
//   h >= 0xE0        the previous answer again, h - 0xDF times (long memory reads stay small)
// An entry cut short by the end of the input gives the bytes there are. When the input is used up,
// there is no answer: the link fails (silence, or a closed connection).

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ondravel {

constexpr int LargestAnswer = 2500;  // the links never deliver more at once
constexpr uint8_t ExpectedLengthEntry = 0xC0;
constexpr uint8_t ReplayEntry = 0xE0;
constexpr int LongestReplay = 32;

using AnswerBytes = std::vector<uint8_t>;

// Where a harness gets each answer: the fuzzer's bytes, or a simulated UPS while seeds are made.
class AnswerSource {
  public:
    virtual ~AnswerSource() = default;
    // The answer to `request` of which `expected` bytes are usual; false when there is none.
    virtual bool Next(const uint8_t* request, int length, int expected, AnswerBytes* answer) = 0;
};

class FuzzAnswers : public AnswerSource {
  public:
    FuzzAnswers(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool Next(const uint8_t* request, int length, int expected, AnswerBytes* answer) override;

  private:
    // The next `count` bytes (fewer at the end of the input) become the previous answer and `*answer`.
    void Take(size_t count, AnswerBytes* answer);
    // The previous answer, read again from the input: no copy is kept, since each copy is one more
    // allocation under the sanitizers, thousands of times per input.
    void Previous(AnswerBytes* answer) const;

    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
    size_t previousAt_ = 0;
    size_t previousSize_ = 0;
    int replaysLeft_ = 0;
};

// Appends the entries that make `answer` come next (used by the seed maker).
void EncodeAnswer(const AnswerBytes& answer, int expected, AnswerBytes* out);
// Appends a replay entry for `count` (1..32) more copies of the previous answer.
void EncodeReplay(int count, AnswerBytes* out);

}  // namespace ondravel
