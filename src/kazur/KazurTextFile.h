#pragma once
// One output text file of the KAZUR writers. Opened for appending (created when missing) and closed
// by Close. The files hold CR LF line ends on every platform, so every "\n" of a text is written as
// CR LF here rather than left to the platform's text mode.

#include <string>

#include "download/OutputFile.h"

namespace ondravel {

struct DownloadContext;

class KazurTextFile {
  public:
    // Opens the download's OutputFileName for appending, creating it when missing; an existing file is
    // never emptied. A symbolic link or other non-regular file under the name is not opened.
    explicit KazurTextFile(DownloadContext& context);

    // Appends `text` as a C text (a zero byte ends it), "\n" becoming CR LF. False once the open or a
    // write has failed; later writes are skipped.
    bool Write(const std::string& text);

    // Closes the file: true when it was opened and every byte reached it. Otherwise the download's
    // context has noted the file as not written, with the system's reason.
    bool Close();

  private:
    DownloadContext& context_;
    std::string path_;
    OutputFile file_;
};

}  // namespace ondravel
