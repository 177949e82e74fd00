#include "app/OutputFile.h"

#include <cerrno>
#include <cstring>

#include "app/FileSystem.h"

namespace ondravel {

OutputFile::OutputFile(const std::string& path) : file_(OpenForAppend(path)) {
    if (file_ == nullptr) {
        Fail();
    }
}

OutputFile::~OutputFile() {
    if (file_ != nullptr) {
        std::fclose(file_);
    }
}

bool OutputFile::Write(const void* data, size_t size) {
    if (!Good()) {
        return false;
    }
    errno = 0;
    if (std::fwrite(data, 1, size, file_) != size) {
        Fail();
    }
    return Good();
}

bool OutputFile::Close() {
    if (file_ == nullptr) {
        return Good();
    }
    // The stream's buffer reaches the file only here: a full disk often shows first at the close.
    errno = 0;
    const bool flushed = std::fflush(file_) == 0;
    if (!flushed && Good()) {
        Fail();
    }
    errno = 0;
    const int closed = std::fclose(file_);
    file_ = nullptr;
    if (closed != 0 && Good()) {
        Fail();
    }
    return Good();
}

void OutputFile::Fail() {
    // A failure the system gave no reason for still has to say something.
    failure_ = errno != 0 ? std::strerror(errno) : "write failed";
}

}  // namespace ondravel
