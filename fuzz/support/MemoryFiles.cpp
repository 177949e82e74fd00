/*
 * Keeps a download's files as paths and byte strings in files_, of which the first used_ entries
 * are live. Open hands out a Stream that finds its file by index at each write or close, while
 * openCount tells how many streams are still open on it. Once the download has returned,
 * CheckEnded holds these entries against the context's lists.
 */
#include "MemoryFiles.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "download/DownloadContext.h"

namespace ondravel {

// Entries are emptied but stay in files_ for Open to take over. No Stream may stay open across
// this call: its index would lie past used_ or name a later file.
void MemoryFiles::Clear() {
    for (size_t i = 0; i < used_; ++i) {
        files_[i].path.clear();
        files_[i].bytes.clear();
        files_[i].openCount = 0;
    }
    used_ = 0;
}

// One opening of a used file; a write or close after its close aborts.
class MemoryFiles::Stream final : public OutputStream {
  public:
    Stream(MemoryFiles& files, size_t index) : files_(files), index_(index) {}
    ~Stream() override {
        if (open_) {
            Close();
        }
    }
    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;

    int Append(const void* data, size_t size) override {
        File& file = TheOpenFile();
        file.bytes.append(static_cast<const char*>(data), size);
        return 0;
    }
    int Close() override {
        // The count drops first, because TheOpenFile aborts once open_ is false.
        --TheOpenFile().openCount;
        open_ = false;
        return 0;
    }

  private:
    File& TheOpenFile() {
        if (!open_) {
            std::abort();  // a write or close of a file that is not open
        }
        return files_.OpenFile(index_);
    }

    MemoryFiles& files_;
    size_t index_;
    bool open_ = true;
};

std::unique_ptr<OutputStream> MemoryFiles::Open(const std::string& path, int* reason) {
    *reason = 0;
    if (!IsInsideFolder(path)) {
        std::abort();  // a name taken from the UPS's answers led out of the download's folder
    }
    // Opening a known path again keeps its bytes, so new writes go after them, and used_ still
    // counts the file once.
    for (size_t i = 0; i < used_; ++i) {
        if (files_[i].path == path) {
            ++files_[i].openCount;
            return std::make_unique<Stream>(*this, i);
        }
    }
    if (used_ == files_.size()) {
        files_.emplace_back();
    }
    File& file = files_[used_];
    file.path = path;
    file.openCount = 1;
    return std::make_unique<Stream>(*this, used_++);
}

int MemoryFiles::Sync(const std::string& path) {
    return Find(path) != nullptr ? 0 : ENOENT;
}

void MemoryFiles::CheckEnded(const DownloadContext& context, bool crLfText) const {
    // The loop below sees listed paths only; a stored file missing from the list shows up through
    // the count.
    if (!context.FilesNotWritten.empty() || context.FilesWritten.size() != used_) {
        std::abort();
    }
    for (const std::string& path : context.FilesWritten) {
        const File* file = Find(path);
        if (file == nullptr || file->openCount != 0) {
            std::abort();
        }
        if (crLfText) {
            CheckText(file->bytes);
        }
    }
}

bool MemoryFiles::IsInsideFolder(const std::string& path) const {
    // With folder "/tmp/a", "/tmp/a/x" passes, "/tmp/ab/x" fails at the separator and "/tmp/a/" is
    // too short to hold a name.
    if (path.size() <= folder_.size() + 1 || path.compare(0, folder_.size(), folder_) != 0 ||
        path[folder_.size()] != '/') {
        return false;
    }
    const char* name = path.c_str() + folder_.size() + 1;
    return std::strchr(name, '/') == nullptr && std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0;
}

const MemoryFiles::File* MemoryFiles::Find(const std::string& path) const {
    const auto end = files_.begin() + static_cast<long>(used_);
    const auto file = std::find_if(files_.begin(), end, [&](const File& f) { return f.path == path; });
    return file != end ? &*file : nullptr;
}

MemoryFiles::File& MemoryFiles::OpenFile(size_t index) {
    if (index >= used_ || files_[index].openCount <= 0) {
        std::abort();  // a write or close of a file that is not open
    }
    return files_[index];
}

void MemoryFiles::CheckText(const std::string& bytes) {
    if (std::memchr(bytes.data(), '\0', bytes.size()) != nullptr) {
        std::abort();
    }
    // In "a\r\nb\n" the line feed at 2 passes and the one at 4 aborts, as 'b' precedes it.
    for (size_t at = bytes.find('\n'); at != std::string::npos; at = bytes.find('\n', at + 1)) {
        if (at == 0 || bytes[at - 1] != '\r') {
            std::abort();
        }
    }
}

}  // namespace ondravel
