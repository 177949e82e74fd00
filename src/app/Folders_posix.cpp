#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "app/AppGlobals.h"
#include "app/Folders.h"

const char PathSeparator = '/';
const char* const PathSeparators = "/";

namespace {

// Folders and files that every user of the machine may add to and append to, whatever our umask.
constexpr mode_t SharedFolderMode = 0777;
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
    return errno == EEXIST && stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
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
