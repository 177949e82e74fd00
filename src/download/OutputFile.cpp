#include "download/OutputFile.h"

#include <cerrno>
#include <cstring>

#include "base/FileSystem.h"
#include "download/OutputFiles.h"

namespace ondravel {

OutputFile::OutputFile(const std::string& path, OutputFiles* files) : files_(files) {
    int reason = 0;
    if (files_ != nullptr) {
        handle_ = files_->Open(path, &reason);
    } else {
        file_ = OpenForAppend(path);
        reason = errno;
    }
    if (file_ == nullptr && handle_ < 0) {
        Fail(reason);
    }
}

OutputFile::~OutputFile() {
    if (file_ != nullptr) {
        std::fclose(file_);
    }
    if (handle_ >= 0) {
        files_->Close(handle_);
    }
}

bool OutputFile::Write(const void* data, size_t size) {
    if (!Good()) {
        return false;
    }
    if (files_ != nullptr) {
        const int reason = files_->Append(handle_, data, size);
        if (reason != 0) {
            Fail(reason);
        }
        return Good();
    }
    errno = 0;
    if (std::fwrite(data, 1, size, file_) != size) {
        Fail(errno);
    }
    return Good();
}

bool OutputFile::Close() {
    return files_ != nullptr ? CloseGivenFile() : CloseRealFile();
}

bool OutputFile::CloseRealFile() {
    if (file_ == nullptr) {
        return Good();
    }
    // The stream's buffer reaches the file only here: a full disk often shows first at the close.
    errno = 0;
    const bool flushed = std::fflush(file_) == 0;
    if (!flushed && Good()) {
        Fail(errno);
    }
    errno = 0;
    const int closed = std::fclose(file_);
    file_ = nullptr;
    if (closed != 0 && Good()) {
        Fail(errno);
    }
    return Good();
}

bool OutputFile::CloseGivenFile() {
    if (handle_ < 0) {
        return Good();
    }
    const int reason = files_->Close(handle_);
    handle_ = -1;
    if (reason != 0 && Good()) {
        Fail(reason);
    }
    return Good();
}

void OutputFile::Fail(int reason) {
    // A failure the system gave no reason for still has to say something.
    failure_ = reason != 0 ? std::strerror(reason) : "write failed";
}

}  // namespace ondravel
