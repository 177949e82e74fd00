#pragma once
// A point in time on the monotonic clock, for blocking calls with time limits.

#include <chrono>

class Deadline {
  public:
    explicit Deadline(int milliseconds)
        : end_(std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds)) {}
    bool Expired() const { return std::chrono::steady_clock::now() >= end_; }
    // Milliseconds left, rounded up, never negative.
    int RemainingMs() const {
        const auto left =
            std::chrono::duration_cast<std::chrono::microseconds>(end_ - std::chrono::steady_clock::now())
                .count();
        return left <= 0 ? 0 : static_cast<int>((left + 999) / 1000);
    }

  private:
    std::chrono::steady_clock::time_point end_;
};
