#pragma once
// Where a download's output files are opened, appended to, closed and put on the disk. A download holds
// a pointer to one (DownloadContext::Files); null means the machine's file system (FileSystem.h), as in
// every download the programs run. A fuzz target hands a store of its own that keeps the files in
// memory, so that each input costs no system call per written line.
//
// Results follow the app layer's convention: a handle or -1, and the system's reason as an errno value
// (0: done).

#include <cstddef>
#include <string>

namespace ondravel {

class OutputFiles {
  public:
    virtual ~OutputFiles() = default;

    // Opens `path` for appending, creating it when missing; an existing file keeps its contents. A
    // handle (>= 0), or -1 with the reason in `*reason`.
    virtual int Open(const std::string& path, int* reason) = 0;
    // Appends `size` bytes to the open file `handle`: 0, or the reason they were not all written.
    virtual int Append(int handle, const void* data, size_t size) = 0;
    // Closes `handle`, which is gone either way: 0, or the reason what it held did not all arrive.
    virtual int Close(int handle) = 0;
    // Puts the closed file `path` on the disk itself: 0, or the reason it could not be.
    virtual int Sync(const std::string& path) = 0;
};

}  // namespace ondravel
