/*
 * Cuts one flat byte input into answers. Next reads an entry's first byte and settles a length,
 * Take moves the read position on, and Previous rebuilds the last answer from its offset and size,
 * so the input must outlive the object.
 */
#include "FuzzAnswers.h"

#include <algorithm>

namespace ondravel {

void FuzzAnswers::Take(size_t count, AnswerBytes* answer) {
    previousAt_ = at_;
    // Capped at what is left, so at_ never passes size_.
    previousSize_ = std::min(count, size_ - at_);
    at_ += previousSize_;
    Previous(answer);
}

void FuzzAnswers::Previous(AnswerBytes* answer) const {
    answer->assign(data_ + previousAt_, data_ + previousAt_ + previousSize_);
}

bool FuzzAnswers::Next(const uint8_t*, int, int expected, AnswerBytes* answer) {
    if (replaysLeft_ > 0) {
        --replaysLeft_;
        Previous(answer);
        return true;
    }
    if (at_ >= size_) {
        return false;
    }
    const uint8_t h = data_[at_++];
    if (h >= ReplayEntry) {
        // This call already gives one copy: 0xE3 leaves 3 more, four in all. Before any answer the
        // copy is empty.
        replaysLeft_ = h - ReplayEntry;
        Previous(answer);
        return true;
    }
    size_t length = 0;
    if (h >= ExpectedLengthEntry) {
        length = static_cast<size_t>(std::clamp(expected, 0, LargestAnswer));
    } else {
        const uint8_t low = at_ < size_ ? data_[at_++] : 0;
        // Bytes 0x0A 0x00 make 2560, which wraps to 59.
        length = static_cast<size_t>((h * 256 + low) % (LargestAnswer + 1));
    }
    Take(length, answer);
    return true;
}

void EncodeAnswer(const AnswerBytes& answer, int expected, AnswerBytes* out) {
    if (static_cast<int>(answer.size()) == expected) {
        out->push_back(ExpectedLengthEntry);
    } else {
        // Sizes up to 2500 keep this byte at 9 or less, below both marker values.
        out->push_back(static_cast<uint8_t>(answer.size() >> 8));
        out->push_back(static_cast<uint8_t>(answer.size() & 0xFF));
    }
    out->insert(out->end(), answer.begin(), answer.end());
}

void EncodeReplay(int count, AnswerBytes* out) {
    out->push_back(static_cast<uint8_t>(ReplayEntry + std::clamp(count, 1, LongestReplay) - 1));
}

}  // namespace ondravel
