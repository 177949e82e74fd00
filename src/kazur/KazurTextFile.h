#pragma once
// One output text file of the KAZUR writers. Opened for appending (created when missing) and closed on
// destruction. The files hold CR LF line ends on every platform, so every "\n" of a text is written as
// CR LF here rather than left to the platform's text mode.

#include <cstdio>
#include <string>

class KazurTextFile {
  public:
    // Opens `path` for appending, creating it when missing; an existing file is never emptied. A
    // symbolic link or other non-regular file under the name is not opened (IsOpen() is false).
    explicit KazurTextFile(const char* path);
    ~KazurTextFile();
    KazurTextFile(const KazurTextFile&) = delete;
    KazurTextFile& operator=(const KazurTextFile&) = delete;

    bool IsOpen() const { return file_ != nullptr; }

    // Appends `text` as a C text (a zero byte ends it), "\n" becoming CR LF. A failed write is not
    // reported: the writers have never told their caller about one.
    void Write(const std::string& text);

  private:
    std::FILE* file_ = nullptr;
};
