#include "link/AnswerCompletion.h"

#include "link/Frames.h"

namespace ondravel {

namespace {

constexpr int LargestPayload = 0xFF;

}  // namespace

ShortAnswerForm ShortAnswerForm::KazurFrame(int length) {
    return ShortAnswerForm(Form::KazurFrame, length, 0);
}

ShortAnswerForm ShortAnswerForm::SingleByte(uint8_t value) {
    return ShortAnswerForm(Form::SingleByte, 1, value);
}

bool ShortAnswerForm::IsWhole(const uint8_t* bytes, int count) const {
    if (form_ == Form::None || count != length_) {
        return false;
    }
    if (form_ == Form::SingleByte) {
        return bytes[0] == value_;
    }
    return IsWholeKazurFrame(bytes);
}

bool ShortAnswerForm::IsWholeKazurFrame(const uint8_t* bytes) const {
    const int payload = length_ - FrameEnvelopeLength;
    if (payload < 0 || payload > LargestPayload) {
        return false;
    }
    // Every byte that frames the answer must say it ends here; the check word makes a chance match of
    // the first bytes of a longer answer as good as impossible.
    const bool framed = bytes[0] == Stx && bytes[5] == 0x30 + (payload >> 4) &&
                        bytes[6] == 0x30 + (payload & 0xF) && bytes[length_ - 1] == Etx;
    return framed && ReadCheckWord(bytes + length_ - 5) == ComputeCrc(bytes, length_ - 5);
}

}  // namespace ondravel
