#pragma once
// The output files of the whole downloads of the fuzz targets, kept in memory (download/OutputFiles.h): a
// written line costs no system call and no stream buffer, as it does on a file system. The files lie in
// a folder that is only a name: each one must lie directly inside it, every write and close must reach
// a file that is open, and no file may be left open when the download returns. A check that fails
// aborts (a finding). One store serves input after input; its buffers are kept between them.

#include <memory>
#include <string>
#include <vector>

#include "download/OutputFiles.h"

namespace ondravel {

struct DownloadContext;

class MemoryFiles : public OutputFiles {
  public:
    // `folder`: the name the download's paths must start with (no trailing separator).
    explicit MemoryFiles(std::string folder) : folder_(std::move(folder)) {}

    const std::string& Folder() const { return folder_; }
    // Forgets every file, as an emptied folder: the next input starts with none.
    void Clear();

    std::unique_ptr<OutputStream> Open(const std::string& path, int* reason) override;
    int Sync(const std::string& path) override;

    // After a download into this store: no file is open, the files the context says were written are
    // the files here (none fails to be written in memory); with `crLfText`, every file is text as the
    // KAZUR writers make it (no zero byte, every line feed after a carriage return).
    void CheckEnded(const DownloadContext& context, bool crLfText) const;

  private:
    class Stream;

    struct File {
        std::string path;
        std::string bytes;
        int openCount = 0;
    };

    // True when `path` names a file directly inside the folder: no further level, no "." or "..".
    bool IsInsideFolder(const std::string& path) const;
    // The file `path` among the used ones; null when there is none.
    const File* Find(const std::string& path) const;
    // The used file `index`, which must be open.
    File& OpenFile(size_t index);
    static void CheckText(const std::string& bytes);

    std::string folder_;
    std::vector<File> files_;  // the first used_ are this input's; the rest keep their buffers
    size_t used_ = 0;
};

}  // namespace ondravel
