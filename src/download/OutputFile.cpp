/*
 * A non-empty `failure_` is the one error state: the constructor, Write and Close set it through
 * Fail, and Good tests it before anything more is appended.
 */
#include "download/OutputFile.h"

#include <cstring>

namespace ondravel {

OutputFile::OutputFile(const std::string& path, OutputFiles& files) {
    int reason = 0;
    stream_ = files.Open(path, &reason);
    if (stream_ == nullptr) {
        Fail(reason);
    }
}

bool OutputFile::Write(const void* data, size_t size) {
    if (!Good()) {
        return false;
    }
    const int reason = stream_->Append(data, size);
    if (reason != 0) {
        Fail(reason);
    }
    return Good();
}

bool OutputFile::Close() {
    if (stream_ == nullptr) {
        return Good();
    }
    const int reason = stream_->Close();
    stream_.reset();
    // An earlier write failure stays the one reported, though the stream is still closed and
    // released.
    if (reason != 0 && Good()) {
        Fail(reason);
    }
    return Good();
}

void OutputFile::Fail(int reason) {
    // A failure the system gave no reason for still has to say something.
    failure_ = reason > 0 ? std::strerror(reason) : "write failed";
}

}  // namespace ondravel
