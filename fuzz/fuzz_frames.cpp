// CheckAnswer and VerifyFrame on any bytes, with any count up to the bytes there are (negative counts
// too) and any check kind, values that are no kind included. The frame is copied to a buffer of exactly
// its size, so that a read past the count is caught.
//
// Input: check kind (1 byte, CheckKind's value), count (2 bytes, signed), then the frame.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "link/AnswerCompletion.h"
#include "link/Frames.h"

using namespace ondravel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) {
        return 0;
    }
    const CheckKind kind = static_cast<CheckKind>(data[0]);
    const int wanted = static_cast<int16_t>(data[1] | data[2] << 8);
    const std::vector<uint8_t> frame(data + 3, data + size);
    const int count = std::min(wanted, static_cast<int>(frame.size()));

    CheckAnswer(frame.data(), count, kind, ProcessTrace(), "Serial Error");
    VerifyFrame(frame.data(), count, kind, ProcessTrace());
    // The read of a short answer asks the same bytes whether they are a whole frame.
    if (count > 0) {
        ShortAnswerForm::KazurFrame(count).IsWhole(frame.data(), count);
    }
    return 0;
}
