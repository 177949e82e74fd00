/*
 * Sets up real write failures through process limits, folder modes and tmpfs mounts, and undoes
 * them in the destructors. The mounts need the superuser, so the constructors look at the
 * effective user and record what succeeded.
 */
#include "FileLimits.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <utility>

namespace ondravel {

FileSizeLimit::FileSizeLimit(long bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    // Ignored before the limit drops and restored after it rises, so no write meets the limit with
    // the signal's default action, which ends the process.
    savedHandler_ = signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit = saved_;
    // Only the soft limit changes; an ordinary user could not raise a lowered hard limit again.
    limit.rlim_cur = static_cast<rlim_t>(bytes);
    setrlimit(RLIMIT_FSIZE, &limit);
}

FileSizeLimit::~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    signal(SIGXFSZ, savedHandler_);
}

ReadOnlyFolder::ReadOnlyFolder(std::string path) : path_(std::move(path)) {
    mkdir(path_.c_str(), 0755);
    if (geteuid() != 0) {
        ready_ = chmod(path_.c_str(), 0555) == 0;
        return;
    }
    mounted_ =
        mount("ondravel-test", path_.c_str(), "tmpfs", MS_RDONLY | MS_NOSUID | MS_NODEV, "size=64k") == 0;
    // Whether it took: a file must not be creatable now.
    const std::string probe = path_ + "/probe";
    const int fd = open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (fd >= 0) {
        close(fd);
        unlink(probe.c_str());
    }
    ready_ = mounted_ && fd < 0;
}

ReadOnlyFolder::~ReadOnlyFolder() {
    if (mounted_) {
        // MNT_DETACH takes the mount out of the tree even while files on it are still open.
        umount2(path_.c_str(), MNT_DETACH);
    } else {
        chmod(path_.c_str(), 0755);
    }
}

SmallFileSystem::SmallFileSystem(std::string path, long bytes) : path_(std::move(path)) {
    mkdir(path_.c_str(), 0755);
    const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
    mounted_ = geteuid() == 0 &&
               mount("ondravel-test", path_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0;
}

SmallFileSystem::~SmallFileSystem() {
    if (mounted_) {
        umount2(path_.c_str(), MNT_DETACH);
    }
}

}  // namespace ondravel
