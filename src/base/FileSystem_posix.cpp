#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <vector>

#include "base/FileSystem.h"

namespace ondravel {

namespace {

// Every user of the machine shares the data files, whatever our umask.
constexpr mode_t SharedFileMode = 0666;

bool WriteAll(int fd, const uint8_t* data, size_t size) {
    size_t done = 0;
    while (done < size) {
        const ssize_t n = write(fd, data + done, size - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

// Opens `path` for appending without following a link; a file made here gets the shared mode.
int OpenSharedForAppend(const std::string& path) {
    const int fd = open(path.c_str(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0 || errno != ENOENT) {
        return fd;
    }
    const int created =
        open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, SharedFileMode);
    if (created >= 0) {
        fchmod(created, SharedFileMode);
        return created;
    }
    return open(path.c_str(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_CLOEXEC);  // made meanwhile
}

// Makes a new, exclusive temporary file beside `path`; its name goes to `tempPath`. -1 on failure.
int CreateTempBeside(const std::string& path, std::string* tempPath) {
    std::string pattern = path + ".XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = mkstemp(name.data());
    if (fd >= 0) {
        *tempPath = name.data();
    }
    return fd;
}

}  // namespace

bool IsExistingFile(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

bool IsReadWritable(const std::string& path) {
    return access(path.c_str(), R_OK | W_OK) == 0;
}

bool IsFolder(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool IsWritableFolder(const std::string& path) {
    return access(path.c_str(), W_OK) == 0;
}

std::string CurrentFolder() {
    std::vector<char> buffer(4096);
    if (getcwd(buffer.data(), buffer.size()) == nullptr) {
        return ".";
    }
    return buffer.data();
}

bool AppendToFile(const std::string& path, const void* data, size_t size) {
    const int fd = OpenSharedForAppend(path);
    if (fd < 0) {
        return false;
    }
    const bool written = WriteAll(fd, static_cast<const uint8_t*>(data), size);
    return close(fd) == 0 && written;
}

std::FILE* OpenForAppend(const std::string& path) {
    // O_NONBLOCK only for the open itself: a FIFO without a reader must fail here, not hang.
    const int fd =
        open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0) {
        return nullptr;
    }
    struct stat info {};
    // A device can only be made by the administrator, so writing to one (/dev/null) is the user's wish.
    const bool fileOrDevice = fstat(fd, &info) == 0 && (S_ISREG(info.st_mode) || S_ISCHR(info.st_mode));
    const int flags = fcntl(fd, F_GETFL);
    if (!fileOrDevice || flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        const int reason = fileOrDevice ? errno : S_ISDIR(info.st_mode) ? EISDIR : EPERM;
        close(fd);
        errno = reason;
        return nullptr;
    }
    std::FILE* file = fdopen(fd, "ab");
    if (file == nullptr) {
        const int reason = errno;
        close(fd);
        errno = reason;
    }
    return file;
}

int ReplaceFile(const std::string& path, const uint8_t* data, size_t size) {
    std::string tempPath;
    const int fd = CreateTempBeside(path, &tempPath);
    if (fd < 0) {
        return -1;
    }
    bool written = fchmod(fd, SharedFileMode) == 0 && WriteAll(fd, data, size) && fsync(fd) == 0;
    written = close(fd) == 0 && written;
    if (!written || std::rename(tempPath.c_str(), path.c_str()) != 0) {
        unlink(tempPath.c_str());
        return -2;
    }
    return 0;
}

int SyncFileToDisk(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        return errno;
    }
    // A device such as /dev/null has nothing to put on a disk.
    struct stat info {};
    const bool regular = fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    const int result = !regular || fsync(fd) == 0 ? 0 : errno;
    close(fd);
    return result;
}

int ProbeFolderWritable(const std::string& folder) {
    std::string probe;
    const int fd = CreateTempBeside(folder + "/.ondravel-probe", &probe);
    if (fd < 0) {
        return errno != 0 ? errno : EIO;
    }
    close(fd);
    unlink(probe.c_str());
    return 0;
}

void LetFileSizeLimitFailWrites() {
    signal(SIGXFSZ, SIG_IGN);
}

}  // namespace ondravel
