#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "app/SingleInstance.h"

namespace ondravel {

namespace {

// Any user may take the guard later, so the lock file is readable and writable by all.
constexpr mode_t LockFileMode = 0666;

const char* NonEmptyEnv(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? value : nullptr;
}

// Opens the lock file, making it when missing. An existing file of another user in a shared temporary
// folder may refuse a creating or writing open, so a plain read-only open is tried last: flock needs none.
int OpenLockFile(const std::string& path) {
    int fd = open(path.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT) {
        fd = open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, LockFileMode);
        if (fd >= 0) {
            fchmod(fd, LockFileMode);
            return fd;
        }
        fd = open(path.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);  // made by another copy meanwhile
    }
    if (fd < 0) {
        fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    }
    return fd;
}

}  // namespace

std::string SingleInstance::LockPath() {
    const char* folder = NonEmptyEnv("XDG_RUNTIME_DIR");
    if (folder == nullptr) {
        folder = NonEmptyEnv("TMPDIR");
    }
    return std::string(folder != nullptr ? folder : "/tmp") + "/" + SingleInstanceName + ".lock";
}

bool SingleInstance::Acquire() {
    if (guard_.Held()) {
        return true;
    }
    const int fd = OpenLockFile(LockPath());
    if (fd < 0) {
        return true;  // no guard can be had: run without it
    }
    int result = 0;
    do {
        result = flock(fd, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        const bool heldElsewhere = errno == EWOULDBLOCK;
        close(fd);
        return !heldElsewhere;
    }
    guard_.Reset(fd);
    return true;
}

void SingleInstance::GuardTraits::Free(Handle handle) {
    const int fd = static_cast<int>(handle);
    flock(fd, LOCK_UN);
    close(fd);
}

}  // namespace ondravel
