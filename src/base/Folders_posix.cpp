#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "base/AppGlobals.h"
#include "base/Folders.h"

namespace ondravel {

const char PathSeparator = '/';
const char* const PathSeparators = "/";

namespace {

// Folders and files that every user of the machine may add to and append to, whatever our umask. The
// sticky bit, as on /tmp: a user may add files but remove or rename only their own.
constexpr mode_t SharedFolderMode = 01777;
constexpr mode_t SharedFileMode = 0666;

}  // namespace

void InitProgramFolder() {
    std::vector<char> path(4096);
    const ssize_t length = readlink("/proc/self/exe", path.data(), path.size() - 1);
    if (length <= 0) {
        ProgramFolder.clear();
        return;
    }
    std::string exe(path.data(), static_cast<size_t>(length));
    ProgramFolder = exe.substr(0, exe.rfind(PathSeparator) + 1);
}

void InitCommonDataFolder() {
    const char* value = std::getenv("ONDRAVEL_COMMON_DATA");
    CommonDataFolder = value != nullptr && *value != '\0' ? value : "/var/tmp";
}

bool MakeSharedFolder(const std::string& folder) {
    if (mkdir(folder.c_str(), SharedFolderMode) == 0) {
        return chmod(folder.c_str(), SharedFolderMode) == 0;
    }
    struct stat info {};
    if (errno != EEXIST || stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        return false;
    }
    // A folder an earlier version made open to all but without the sticky bit gets it from its owner.
    const bool openToAll = (info.st_mode & S_IWOTH) != 0;
    if (openToAll && (info.st_mode & S_ISVTX) == 0 && info.st_uid == geteuid()) {
        chmod(folder.c_str(), info.st_mode | S_ISVTX);
    }
    return true;
}

DataFolderState SharedFolderState(const std::string& folder) {
    struct stat info {};
    if (stat(folder.c_str(), &info) != 0) {
        return errno == ENOENT ? DataFolderState::Missing : DataFolderState::Refused;
    }
    return S_ISDIR(info.st_mode) ? DataFolderState::Usable : DataFolderState::Refused;
}

std::string UserDocumentsFolder() {
    const char* home = std::getenv("HOME");
    return home != nullptr ? home : "";
}

void CreateSharedFileIfMissing(const std::string& path) {
    // O_EXCL: only a file made here gets its mode changed; an existing one (or a planted link) is left.
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, SharedFileMode);
    if (fd < 0) {
        return;
    }
    fchmod(fd, SharedFileMode);
    close(fd);
}

}  // namespace ondravel
