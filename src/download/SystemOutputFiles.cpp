#include "download/SystemOutputFiles.h"

#include <cerrno>
#include <cstdio>

#include "base/FileSystem.h"

namespace ondravel {

namespace {

// The reason in errno, which a failed call does not always set.
int SystemReason() {
    return errno != 0 ? errno : NoReasonGiven;
}

class SystemOutputStream final : public OutputStream {
  public:
    explicit SystemOutputStream(std::FILE* file) : file_(file) {}
    ~SystemOutputStream() override {
        if (file_ != nullptr) {
            std::fclose(file_);
        }
    }
    SystemOutputStream(const SystemOutputStream&) = delete;
    SystemOutputStream& operator=(const SystemOutputStream&) = delete;

    int Append(const void* data, size_t size) override {
        errno = 0;
        return std::fwrite(data, 1, size, file_) == size ? 0 : SystemReason();
    }

    int Close() override {
        // The stream's buffer reaches the file only here: a full disk often shows first at the close.
        errno = 0;
        int reason = std::fflush(file_) == 0 ? 0 : SystemReason();
        errno = 0;
        const int closed = std::fclose(file_);
        file_ = nullptr;
        if (closed != 0 && reason == 0) {
            reason = SystemReason();
        }
        return reason;
    }

  private:
    std::FILE* file_;
};

}  // namespace

std::unique_ptr<OutputStream> SystemOutputFiles::Open(const std::string& path, int* reason) {
    std::FILE* file = OpenForAppend(path);
    if (file == nullptr) {
        *reason = errno;
        return nullptr;
    }
    *reason = 0;
    return std::make_unique<SystemOutputStream>(file);
}

int SystemOutputFiles::Sync(const std::string& path) {
    return SyncFileToDisk(path);
}

}  // namespace ondravel
