#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "program/SingleInstance.h"

namespace ondravel {

namespace {

// Any user may take the guard later, so the lock file is readable and writable by all.
constexpr mode_t LockFileMode = 0666;
// The longest note read back: notes are a line.
constexpr size_t NoteRoom = 64;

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

// Takes the lock file's lock in `mode` (LOCK_EX or LOCK_SH) without waiting; the descriptor when held,
// -1 when another holds it so that `mode` cannot be had, -2 when there is no lock to be had at all.
int LockFile(const std::string& path, int mode) {
    const int fd = OpenLockFile(path);
    if (fd < 0) {
        return -2;
    }
    int result = 0;
    do {
        result = flock(fd, mode | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        const bool heldElsewhere = errno == EWOULDBLOCK;
        close(fd);
        return heldElsewhere ? -1 : -2;
    }
    return fd;
}

}  // namespace

std::string SingleInstance::LockPathOf(const std::string& name) {
    const char* folder = NonEmptyEnv("XDG_RUNTIME_DIR");
    if (folder == nullptr) {
        folder = NonEmptyEnv("TMPDIR");
    }
    return std::string(folder != nullptr ? folder : "/tmp") + "/" + name + ".lock";
}

bool SingleInstance::Acquire() {
    if (guard_.Held()) {
        return true;
    }
    const int fd = LockFile(LockPathOf(name_), LOCK_EX);
    if (fd >= 0) {
        guard_.Reset(fd);
    }
    return fd != -1;  // without any lock to be had the program runs unguarded
}

bool SingleInstance::AcquireShared() {
    if (guard_.Held()) {
        return true;
    }
    const int fd = LockFile(LockPathOf(name_), LOCK_SH);
    if (fd >= 0) {
        guard_.Reset(fd);
    }
    return fd != -1;
}

// The note is the lock file's contents: the lock itself never needs any.
std::string SingleInstance::ReadNote() const {
    if (!guard_.Held()) {
        return {};
    }
    char text[NoteRoom];
    const ssize_t got = pread(static_cast<int>(guard_.Get()), text, sizeof text, 0);
    return got > 0 ? std::string(text, static_cast<size_t>(got)) : std::string();
}

void SingleInstance::WriteNote(const std::string& note) {
    if (!guard_.Held() || note.size() > NoteRoom) {
        return;
    }
    const int fd = static_cast<int>(guard_.Get());
    if (ftruncate(fd, 0) == 0 && !note.empty()) {
        (void)!pwrite(fd, note.data(), note.size(), 0);  // a lock file opened read-only keeps no note
    }
}

void SingleInstance::GuardTraits::Free(Handle handle) {
    const int fd = static_cast<int>(handle);
    flock(fd, LOCK_UN);
    close(fd);
}

}  // namespace ondravel
