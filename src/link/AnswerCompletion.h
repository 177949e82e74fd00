#pragma once
// When a received answer is complete, for the serial read and the network gathering alike.
//
// An answer of the expected length is complete when its last byte arrives. A shorter one is otherwise
// taken only once the line has been quiet for a long gap after its last byte, because nothing says
// that more is not on its way. The UPS's short answers say so themselves: a KAZUR short answer is a
// whole frame of its own, and a VORNE UPS refuses the new memory protocol with one known byte. When
// the bytes received so far are such a whole answer of the alternative length, a short guard for a
// further byte is enough; a byte within the guard means the answer is something else, and the long gap
// rules again. So every answer ends as it always did, only without waiting out the gap when the
// answer has shown that it is whole.

#include <cstdint>

namespace ondravel {

// What a whole answer of the alternative length looks like.
class ShortAnswerForm {
  public:
    // No known form: only the quiet gap ends an answer shorter than expected.
    ShortAnswerForm() = default;
    // A KAZUR frame of `length` bytes: STX, a length field giving length - 12 in wire digits, a check
    // word holding the CRC of bytes 1..length-6, and ETX.
    static ShortAnswerForm KazurFrame(int length);
    // The single byte `value`.
    static ShortAnswerForm SingleByte(uint8_t value);

    // Whether the `count` bytes are exactly such a whole answer. Reads bytes[0..count-1] only and
    // writes no trace.
    bool IsWhole(const uint8_t* bytes, int count) const;

  private:
    enum class Form : uint8_t { None, KazurFrame, SingleByte };
    ShortAnswerForm(Form form, int length, uint8_t value) : form_(form), length_(length), value_(value) {}
    bool IsWholeKazurFrame(const uint8_t* bytes) const;

    Form form_ = Form::None;
    int length_ = 0;
    uint8_t value_ = 0;
};

// How long a read waits for a further byte: `guardMs` after a whole short answer, else `quietGapMs`.
struct AnswerCompletion {
    ShortAnswerForm shortAnswer;
    int quietGapMs = 0;
    int guardMs = 0;

    // The wait after the `count` bytes received so far (count >= 1).
    int WaitForMoreMs(const uint8_t* bytes, int count) const {
        return shortAnswer.IsWhole(bytes, count) ? guardMs : quietGapMs;
    }
};

}  // namespace ondravel
