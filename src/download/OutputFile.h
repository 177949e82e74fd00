#pragma once
// One output file of a download, opened for appending (created when missing, an existing file keeps
// its contents) and checked at every step: the open, each write, and the close that flushes what the
// stream still holds. The first failure is kept with the system's reason, and every later write is
// skipped, so that a download can end at the first failed write instead of writing on around a gap.

#include <cstddef>
#include <cstdio>
#include <string>

namespace ondravel {

class OutputFiles;

class OutputFile {
  public:
    // Opens `path` through `files` (OutputFiles.h); null: by OpenForAppend (FileSystem.h), where no link
    // or other non-regular file is followed.
    explicit OutputFile(const std::string& path, OutputFiles* files = nullptr);
    // Closes a file still open; its result is lost, so writers call Close themselves.
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // False when the open or any write so far failed.
    bool Good() const { return failure_.empty(); }

    // Appends `size` bytes; false, with the reason kept, when they were not all written.
    bool Write(const void* data, size_t size);

    // Flushes and closes; false when this or anything before it failed.
    bool Close();

    // The system's reason of the first failure ("No space left on device"); empty while Good().
    const std::string& Failure() const { return failure_; }

  private:
    // Keeps the first failure, said by the system's reason `reason` (an errno value; 0: none given).
    void Fail(int reason);
    bool CloseRealFile();
    bool CloseGivenFile();

    OutputFiles* files_;
    std::FILE* file_ = nullptr;  // the real file system's (files_ null)
    int handle_ = -1;            // files_'s
    std::string failure_;
};

}  // namespace ondravel
