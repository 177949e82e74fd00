/*
 * Puts real obstacles in the way of file writes for as long as an object lives: a lowered file
 * size limit, a folder that takes no new files, or a tmpfs of a chosen size. Each constructor
 * changes process or system state and its destructor reverts it, so the object has to enclose the
 * code under test. The two folder classes keep a failed setup as text instead of throwing, so
 * Ready() is to be asked first.
 */
#include "FileLimits.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <utility>

namespace ondravel {

FileSizeLimit::FileSizeLimit(long bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    // SIGXFSZ ends the process by default, so it is ignored before the limit drops.
    savedHandler_ = signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit = saved_;
    // Only the soft limit moves; with the hard limit untouched, an ordinary user can raise it
    // again in the destructor.
    limit.rlim_cur = static_cast<rlim_t>(bytes);
    setrlimit(RLIMIT_FSIZE, &limit);
}

FileSizeLimit::~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    signal(SIGXFSZ, savedHandler_);
}

ReadOnlyFolder::ReadOnlyFolder(std::string path) : path_(std::move(path)) {
    mkdir(path_.c_str(), 0755);
    if (geteuid() == 0) {
        // Modes do not stop the superuser; a read-only file system on the folder does.
        mounted_ =
            mount("ondravel-test", path_.c_str(), "tmpfs", MS_RDONLY | MS_NOSUID | MS_NODEV, "size=64k") == 0;
        if (!mounted_) {
            why_ = std::string("no read-only file system could be mounted for the superuser: ") +
                   std::strerror(errno);
            return;
        }
    } else if (chmod(path_.c_str(), 0555) != 0) {
        why_ = std::string("the folder's mode could not be set: ") + std::strerror(errno);
        return;
    }
    // Whether it took: a file must not be creatable now.
    const std::string probe = path_ + "/probe";
    const int fd = open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (fd >= 0) {
        close(fd);
        unlink(probe.c_str());
        why_ = "a file could still be created in the folder";
        return;
    }
    ready_ = true;
}

ReadOnlyFolder::~ReadOnlyFolder() {
    if (mounted_) {
        umount2(path_.c_str(), MNT_DETACH);
    } else {
        // The owner needs write permission back before anything in the folder can be removed.
        chmod(path_.c_str(), 0755);
    }
}

SmallFileSystem::SmallFileSystem(std::string path, long bytes) : path_(std::move(path)) {
    mkdir(path_.c_str(), 0755);
    if (geteuid() != 0) {
        why_ = "only the superuser may mount the small file system";
        return;
    }
    const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
    mounted_ = mount("ondravel-test", path_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0;
    if (!mounted_) {
        why_ = std::string("the small file system could not be mounted: ") + std::strerror(errno);
    }
}

SmallFileSystem::~SmallFileSystem() {
    if (mounted_) {
        umount2(path_.c_str(), MNT_DETACH);
    }
}

}  // namespace ondravel
