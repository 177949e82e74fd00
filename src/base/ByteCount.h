#pragma once
// A count of bytes that one thread adds to while another reads it (a download and its live progress).
// Copying takes the value, so a context that holds one can still be copied and reset.

#include <atomic>
#include <cstdint>

namespace ondravel {

class ByteCount {
  public:
    ByteCount() = default;
    ByteCount(const ByteCount& other) : value_(other.Value()) {}
    ByteCount& operator=(const ByteCount& other) {
        value_.store(other.Value());
        return *this;
    }

    void Add(int64_t count) { value_ += count; }
    int64_t Value() const { return value_.load(); }

  private:
    std::atomic<int64_t> value_{0};
};

}  // namespace ondravel
