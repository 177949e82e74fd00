#pragma once
// The machine's file system as a download's output files (OutputFiles.h): each file opened by
// OpenForAppend (FileSystem.h), where no link or other non-regular file is followed, written through
// its stream's buffer, flushed and closed at Close, and synced by SyncFileToDisk. It holds nothing:
// downloads side by side share one.

#include "download/OutputFiles.h"

namespace ondravel {

class SystemOutputFiles final : public OutputFiles {
  public:
    std::unique_ptr<OutputStream> Open(const std::string& path, int* reason) override;
    int Sync(const std::string& path) override;
};

}  // namespace ondravel
