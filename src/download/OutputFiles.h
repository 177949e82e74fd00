#pragma once
// Where a download's output files are opened, appended to, closed and put on the disk: a part of what
// the download runs on (DownloadEnvironment.h). Every download the programs run uses the machine's file
// system (SystemOutputFiles.h); a fuzz target hands a store of its own that keeps the files in memory,
// so that each input costs no system call per written line.
//
// Results follow the download layer's convention: an open file or none, and the system's reason as an
// errno value (0: done; NoReasonGiven: failed, the system said no more).

#include <cstddef>
#include <memory>
#include <string>

namespace ondravel {

// A failure for which the system gave no reason.
constexpr int NoReasonGiven = -1;

// One file open for appending.
class OutputStream {
  public:
    // Closes the file when still open; the result is lost, so writers call Close themselves.
    virtual ~OutputStream() = default;

    // Appends `size` bytes: 0, or the reason they were not all written.
    virtual int Append(const void* data, size_t size) = 0;
    // Closes the file, which is closed either way: 0, or the reason what it held did not all arrive.
    // Called once at most.
    virtual int Close() = 0;
};

class OutputFiles {
  public:
    virtual ~OutputFiles() = default;

    // Opens `path` for appending, creating it when missing; an existing file keeps its contents. The
    // open file, or null with the reason in `*reason`.
    virtual std::unique_ptr<OutputStream> Open(const std::string& path, int* reason) = 0;
    // Puts the closed file `path` on the disk itself: 0, or the reason it could not be.
    virtual int Sync(const std::string& path) = 0;
};

}  // namespace ondravel
