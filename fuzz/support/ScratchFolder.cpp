/*
 * Manages one real folder for the life of the process. The first call to either public function
 * creates it through TheFolder; EmptyScratchFolder clears it on every call, while
 * IsInsideScratchFolder only compares text and never touches the disk.
 */
#include "ScratchFolder.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

namespace ondravel {

namespace {

void RemoveFilesIn(const std::string& folder) {
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr) {
        return;
    }
    // Names are gathered before anything is removed, because readdir need not give a steady
    // listing while the folder changes.
    std::vector<std::string> names;
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") {
            names.push_back(name);
        }
    }
    closedir(dir);
    for (const std::string& name : names) {
        // Takes subfolders along too; the error_code form reports a failure without throwing.
        std::error_code error;
        std::filesystem::remove_all(folder + "/" + name, error);
    }
}

// TMPDIR when set; else the memory-backed /dev/shm when there is one, since the downloads open, write
// and sync their files again and again; else /tmp.
std::string TempBase() {
    const char* base = std::getenv("TMPDIR");
    if (base != nullptr && *base != '\0') {
        return base;
    }
    struct stat shm {};
    return stat("/dev/shm", &shm) == 0 && S_ISDIR(shm.st_mode) && access("/dev/shm", W_OK) == 0 ? "/dev/shm"
                                                                                                : "/tmp";
}

std::string MakeFolder() {
    std::string pattern = TempBase() + "/ondravel-fuzz-XXXXXX";
    // mkdtemp writes the final name over the X's, so it needs a writable, zero-terminated copy.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (mkdtemp(buffer.data()) == nullptr) {
        std::abort();  // nowhere to write: the target cannot run
    }
    return buffer.data();
}

struct Folder {
    std::string path = MakeFolder();
    // Runs at normal exit only. rmdir removes nothing but an empty folder, so the contents go
    // first.
    ~Folder() {
        RemoveFilesIn(path);
        rmdir(path.c_str());
    }
};

Folder& TheFolder() {
    // Built on first use, so no folder is made in a process that never asks for one.
    static Folder folder;
    return folder;
}

}  // namespace

const std::string& EmptyScratchFolder() {
    const std::string& path = TheFolder().path;
    RemoveFilesIn(path);
    return path;
}

bool IsInsideScratchFolder(const std::string& path) {
    const std::string& folder = TheFolder().path;
    // Without the separator test, a sibling folder whose name merely begins with this one's would
    // pass.
    if (path.size() <= folder.size() + 1 || path.compare(0, folder.size(), folder) != 0 ||
        path[folder.size()] != '/') {
        return false;
    }
    const std::string name = path.substr(folder.size() + 1);
    return name.find('/') == std::string::npos && name != "." && name != "..";
}

}  // namespace ondravel
