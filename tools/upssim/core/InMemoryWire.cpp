/*
 * Turns the peer's replies into timed deliveries and gives their bytes to the link as the virtual
 * clock reaches them. Carry asks the peer, Schedule and Write append to the queue, and Take and
 * DropDue consume from its front; among these methods Wait alone moves the clock. The deliveries,
 * their shared bytes and head_ belong together: Consume resets all three once the queue runs
 * empty.
 */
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
    request_.assign(bytes, bytes + count);
    peer_.ReceiveInto(request_, baud, &replies_);
    for (const Reply& reply : replies_) {
        Schedule(reply, pacingBaud, cuts);
        if (cut_) {
            return;  // requests queued behind a cut have no one to answer
        }
    }
}

void InMemoryWire::Schedule(const Reply& reply, int pacingBaud, bool cuts) {
    // With the clock at 50 ms and busyUntil_ at 120 ms, the reply starts at 120 ms; once the clock
    // is past busyUntil_, it starts now.
    const TimePoint start = std::max(clock_.Now(), busyUntil_);
    if (reply.disconnect) {
        if (cuts) {
            Delivery cut;
            cut.start = start;
            cut.cut = true;
            deliveries_.push_back(cut);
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
    // At 1200 baud a first part of 12 bytes takes 100 ms, so the second starts 200 ms after
    // `start`. splitAt must not exceed the size, as the subtraction is unsigned.
    const TimePoint firstEnd = Write(bytes, reply.splitAt, pacingBaud, start);
    busyUntil_ = Write(bytes + reply.splitAt, size - reply.splitAt, pacingBaud, firstEnd + SplitGap);
}

InMemoryWire::TimePoint InMemoryWire::Write(const uint8_t* bytes, size_t count, int pacingBaud,
                                            TimePoint start) {
    // No empty delivery is queued, so the `count - 1` below and in DueCount cannot wrap.
    if (count == 0) {
        return start;
    }
    Delivery delivery;
    delivery.start = start;
    delivery.at = onWire_.size();
    delivery.count = count;
    delivery.pacingBaud = std::max(pacingBaud, 0);
    onWire_.insert(onWire_.end(), bytes, bytes + count);
    deliveries_.push_back(delivery);
    return LeavesAt(delivery, count - 1);
}

InMemoryWire::TimePoint InMemoryWire::LeavesAt(const Delivery& delivery, size_t index) {
    if (delivery.pacingBaud == 0) {
        return delivery.start;
    }
    // Multiplying before dividing keeps the rounding below 1 ns however long the write: at 1200
    // baud byte 0 leaves after 8333333 ns, byte 11 after exactly 100 ms.
    return delivery.start + std::chrono::nanoseconds(static_cast<long long>(index + 1) * 10 * 1000000000LL /
                                                     delivery.pacingBaud);
}

size_t InMemoryWire::DueCount(const Delivery& delivery) const {
    // Most often the whole rest is due or none of it; byte by byte only within a paced write.
    if (LeavesAt(delivery, delivery.count - 1) <= clock_.Now()) {
        return delivery.count - delivery.taken;
    }
    if (LeavesAt(delivery, delivery.taken) > clock_.Now()) {
        return 0;
    }
    size_t due = delivery.taken + 1;
    while (due < delivery.count && LeavesAt(delivery, due) <= clock_.Now()) {
        ++due;
    }
    return due - delivery.taken;
}

void InMemoryWire::Consume(size_t count) {
    Delivery& front = Front();
    front.taken += count;
    if (front.taken < front.count) {
        return;
    }
    ++head_;
    if (Empty()) {  // nothing on its way: the buffers start again from their beginning
        deliveries_.clear();
        onWire_.clear();
        head_ = 0;
    }
}

int InMemoryWire::Take(uint8_t* buffer, int capacity) {
    int taken = 0;
    // Deliveries already due run together in one read. A cut is left at the front, where
    // CutReached looks for it.
    while (taken < capacity && !Empty() && !Front().cut) {
        const Delivery& front = Front();
        const size_t due = DueCount(front);
        const size_t n = std::min(due, static_cast<size_t>(capacity - taken));
        if (n == 0) {
            break;
        }
        std::copy_n(onWire_.begin() + static_cast<long>(front.at + front.taken), n, buffer + taken);
        taken += static_cast<int>(n);
        // Worked out before Consume, which may clear the deliveries and leave `front` dangling.
        const bool whole = front.taken + n == front.count;
        Consume(n);
        if (!whole && n == due) {
            break;  // the rest of this delivery is still on its way
        }
    }
    return taken;
}

void InMemoryWire::Wait(int ms) {
    const TimePoint end = clock_.Now() + std::chrono::milliseconds(std::max(ms, 0));
    // A cut ends the wait too: its pace is 0, so LeavesAt gives its start.
    if (!Empty() && LeavesAt(Front(), Front().taken) < end) {
        clock_.AdvanceTo(LeavesAt(Front(), Front().taken));
    } else {
        clock_.AdvanceTo(end);
    }
}

// Nothing consumes a cut, so once reached it stays reached until Clear.
bool InMemoryWire::CutReached() const {
    return !Empty() && Front().cut && Due(Front());
}

void InMemoryWire::DropDue() {
    while (!Empty() && !Front().cut) {
        const size_t due = DueCount(Front());
        if (due == 0) {
            return;
        }
        const bool whole = Front().taken + due == Front().count;
        Consume(due);
        if (!whole) {
            return;
        }
    }
}

// busyUntil_ is kept, so a later reply still starts no earlier than the end of the writes dropped
// here.
void InMemoryWire::Clear() {
    deliveries_.clear();
    onWire_.clear();
    head_ = 0;
    cut_ = false;
}

}  // namespace ondravel
