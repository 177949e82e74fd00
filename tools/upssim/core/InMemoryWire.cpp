#include "upssim/core/InMemoryWire.h"

#include <algorithm>

namespace ondravel {

namespace {

// The gap between the two writes of a split answer, as Simulator.cpp has it.
constexpr auto SplitGap = std::chrono::milliseconds(100);

}  // namespace

void InMemoryWire::Carry(const uint8_t* bytes, size_t count, int baud, int pacingBaud, bool cuts) {
    if (cut_) {
        return;
    }
    for (const Reply& reply : peer_.Receive(Bytes(bytes, bytes + count), baud)) {
        Schedule(reply, pacingBaud, cuts);
        if (cut_) {
            return;  // requests queued behind a cut have no one to answer
        }
    }
}

void InMemoryWire::Schedule(const Reply& reply, int pacingBaud, bool cuts) {
    const TimePoint start = std::max(clock_.Now(), busyUntil_);
    if (reply.disconnect) {
        if (cuts) {
            deliveries_.push_back(Delivery{start, Bytes(), true});
            cut_ = true;
        }
        return;  // a serial line cannot be cut: silence
    }
    const uint8_t* bytes = reply.bytes.data();
    const size_t size = reply.bytes.size();
    if (!reply.split) {
        busyUntil_ = Write(bytes, size, pacingBaud, start);
        return;
    }
    const TimePoint firstEnd = Write(bytes, reply.splitAt, pacingBaud, start);
    busyUntil_ = Write(bytes + reply.splitAt, size - reply.splitAt, pacingBaud, firstEnd + SplitGap);
}

InMemoryWire::TimePoint InMemoryWire::Write(const uint8_t* bytes, size_t count, int pacingBaud,
                                            TimePoint start) {
    if (count == 0) {
        return start;
    }
    if (pacingBaud <= 0) {
        deliveries_.push_back(Delivery{start, Bytes(bytes, bytes + count)});
        return start;
    }
    // Each byte leaves when its last bit would have been sent: the i-th (from 1) i * 10 / baud s on.
    TimePoint due = start;
    for (size_t i = 0; i < count; ++i) {
        due =
            start + std::chrono::nanoseconds(static_cast<long long>(i + 1) * 10 * 1000000000LL / pacingBaud);
        deliveries_.push_back(Delivery{due, Bytes(1, bytes[i])});
    }
    return due;
}

int InMemoryWire::Take(uint8_t* buffer, int capacity) {
    int taken = 0;
    while (taken < capacity && !deliveries_.empty() && Due(deliveries_.front()) && !deliveries_.front().cut) {
        Delivery& front = deliveries_.front();
        const size_t n = std::min(front.bytes.size(), static_cast<size_t>(capacity - taken));
        std::copy(front.bytes.begin(), front.bytes.begin() + static_cast<long>(n), buffer + taken);
        taken += static_cast<int>(n);
        front.bytes.erase(front.bytes.begin(), front.bytes.begin() + static_cast<long>(n));
        if (front.bytes.empty()) {
            deliveries_.pop_front();
        }
    }
    return taken;
}

void InMemoryWire::Wait(int ms) {
    const TimePoint end = clock_.Now() + std::chrono::milliseconds(std::max(ms, 0));
    if (!deliveries_.empty() && deliveries_.front().due < end) {
        clock_.AdvanceTo(deliveries_.front().due);
    } else {
        clock_.AdvanceTo(end);
    }
}

bool InMemoryWire::CutReached() const {
    return !deliveries_.empty() && deliveries_.front().cut && Due(deliveries_.front());
}

void InMemoryWire::DropDue() {
    while (!deliveries_.empty() && Due(deliveries_.front()) && !deliveries_.front().cut) {
        deliveries_.pop_front();
    }
}

void InMemoryWire::Clear() {
    deliveries_.clear();
    cut_ = false;
}

}  // namespace ondravel
