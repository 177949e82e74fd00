/*
 * Cuts a byte stream into requests and pairs each with the reply to send, without touching any
 * transport. Receive asks the personality where the next request ends, logs and numbers it, and
 * passes it to ReplyTo, which gets the normal answer and then lets a matching fault alter it. The
 * request log is shared with other threads and guarded by the mutex; the personality is called
 * outside that lock, so Receive must not run on two threads at once.
 */
#include "upssim/core/SimEngine.h"

#include <utility>

namespace ondravel {

SimEngine::SimEngine(UpsPersonality* personality, std::vector<Fault> faults)
    : personality_(personality), faults_(std::move(faults)) {}

std::vector<Reply> SimEngine::Receive(Bytes* pending, const Bytes& bytes, int baud) {
    pending->insert(pending->end(), bytes.begin(), bytes.end());
    std::vector<Reply> replies;
    for (;;) {
        const size_t length = personality_->RequestLength(*pending);
        if (length == 0 || length > pending->size()) {
            break;  // more bytes needed
        }
        // The piece is removed before it is judged, so the loop moves forward even when it turns
        // out to be no request.
        Bytes piece(pending->begin(), pending->begin() + static_cast<long>(length));
        pending->erase(pending->begin(), pending->begin() + static_cast<long>(length));
        if (!personality_->IsRequest(piece)) {
            continue;  // a stray byte, dropped while looking for a request
        }
        int number;
        {
            // Pushing and counting under one lock ties the number to the log position: the first
            // request gets 1.
            std::lock_guard<std::mutex> lock(mutex_);
            requests_.push_back(piece);
            number = static_cast<int>(requests_.size());
        }
        replies.push_back(ReplyTo(piece, number, baud));
    }
    return replies;
}

Reply SimEngine::ReplyTo(const Bytes& request, int number, int baud) {
    Reply reply;
    reply.bytes = personality_->Answer(request, baud);
    const Fault* fault = FaultFor(number);
    if (fault == nullptr) {
        return reply;
    }
    switch (fault->kind) {
        case FaultKind::Silence:
            reply.bytes.clear();
            break;
        case FaultKind::CorruptCheck:
            reply.bytes = personality_->CorruptCheck(reply.bytes);
            break;
        case FaultKind::Nak:
            reply.bytes = personality_->Refusal(request);
            break;
        case FaultKind::WrongLength: {
            const size_t size = reply.bytes.size();
            // Without a value a 10-byte answer loses its last byte; with the value 12 it gains two
            // spaces at the end.
            const size_t wanted =
                fault->value >= 0 ? static_cast<size_t>(fault->value) : (size > 0 ? size - 1 : 0);
            reply.bytes.resize(wanted, 0x20);
            break;
        }
        case FaultKind::Split: {
            const size_t size = reply.bytes.size();
            reply.split = true;
            reply.splitAt = fault->value >= 0 ? static_cast<size_t>(fault->value) : size / 2;
            // The senders subtract splitAt from the size, so it must not exceed it. A 10-byte
            // answer with the value 20 is split at 10, which leaves the second write empty.
            if (reply.splitAt > size) {
                reply.splitAt = size;
            }
            break;
        }
        case FaultKind::Disconnect:
            reply.bytes.clear();
            reply.disconnect = true;
            break;
        case FaultKind::Garbage:
            // Fixed bytes, so that a run can be repeated; neither frame bytes nor digits.
            for (size_t i = 0; i < reply.bytes.size(); ++i) {
                // The length is kept and the values stay within 0x80 to 0xFE; the first four are
                // 0x80, 0xA5, 0xCA and 0xEF.
                reply.bytes[i] = static_cast<uint8_t>(0x80 + (i * 37) % 0x7F);
            }
            break;
    }
    return reply;
}

const Fault* SimEngine::FaultFor(int number) const {
    for (const Fault& fault : faults_) {
        if (fault.request == number) {
            return &fault;
        }
    }
    return nullptr;
}

std::vector<Bytes> SimEngine::Requests() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
}

int SimEngine::RequestCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return static_cast<int>(requests_.size());
}

}  // namespace ondravel
