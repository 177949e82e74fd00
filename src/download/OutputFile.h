#pragma once
// One output file of a download, opened for appending (created when missing, an existing file keeps
// its contents) and checked at every step: the open, each write, and the close that flushes what the
// stream still holds. The first failure is kept with the system's reason, and every later write is
// skipped, so that a download can end at the first failed write instead of writing on around a gap.

#include <cstddef>
#include <memory>
#include <string>

#include "download/OutputFiles.h"

namespace ondravel {

class OutputFile {
  public:
    // Opens `path` in `files` (OutputFiles.h): the download's environment's.
    OutputFile(const std::string& path, OutputFiles& files);
    // Closes a file still open; its result is lost, so writers call Close themselves.
    ~OutputFile() = default;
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
    // Keeps the first failure, said by the system's reason `reason` (an errno value; 0 or NoReasonGiven:
    // none given).
    void Fail(int reason);

    std::unique_ptr<OutputStream> stream_;  // null once closed, or when the open failed
    std::string failure_;
};

}  // namespace ondravel
