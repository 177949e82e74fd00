#pragma once
// A fresh folder under the system temporary folder, removed with everything in it at the end.

#include <string>
#include <vector>

namespace ondravel {

class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& Path() const { return path_; }  // no trailing separator
    std::string File(const std::string& name) const { return path_ + "/" + name; }

  private:
    std::string path_;
};

// Whole contents of a file; empty when it cannot be read.
std::string ReadFile(const std::string& path);
bool FileExists(const std::string& path);
void WriteFile(const std::string& path, const std::string& contents);
// Names of the files in a folder, sorted.
std::vector<std::string> ListFolder(const std::string& path);

}  // namespace ondravel
