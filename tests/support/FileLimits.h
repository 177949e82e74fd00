#pragma once
// Output places that refuse writes, made for real: a file size limit on this process (the writes past
// it fail as on a full disk) and a folder that cannot take new files whoever runs the test.

#include <sys/resource.h>

#include <string>

namespace ondravel {

// While it lives, no file of this process (or of a child it starts) may grow past `bytes`; a write
// past it fails with EFBIG instead of raising SIGXFSZ, which is ignored meanwhile.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(long bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  private:
    struct rlimit saved_ {};
    void (*savedHandler_)(int) = nullptr;
};

// Makes `path` a folder in which no file can be created: its mode 0555 for an ordinary user; for the
// superuser, whom modes do not stop, a read-only file system mounted on it. Either way a probe file
// must then fail to be created. Ready() is false when that could not be done; Why() then says what
// failed, for the test to skip that case alone with it.
class ReadOnlyFolder {
  public:
    explicit ReadOnlyFolder(std::string path);
    ~ReadOnlyFolder();
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

    bool Ready() const { return ready_; }
    const std::string& Why() const { return why_; }
    const std::string& Path() const { return path_; }

  private:
    std::string path_;
    bool mounted_ = false;
    bool ready_ = false;
    std::string why_;
};

// A file system of `bytes` mounted on the folder `path` (made when missing), for a disk that fills up
// during a download. Only the superuser may mount: Ready() is false otherwise, Why() says why, and the
// test skips that case alone with it.
class SmallFileSystem {
  public:
    SmallFileSystem(std::string path, long bytes);
    ~SmallFileSystem();
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;

    bool Ready() const { return mounted_; }
    const std::string& Why() const { return why_; }
    const std::string& Path() const { return path_; }

  private:
    std::string path_;
    bool mounted_ = false;
    std::string why_;
};

}  // namespace ondravel
