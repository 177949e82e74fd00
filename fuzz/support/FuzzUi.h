#pragma once
// The front end of the fuzz targets: keeps the texts of the boxes shown and the progress window's
// state, answers every question with No, and checks that the download never steps a window it has not
// opened.

#include <string>
#include <vector>

#include "download/DownloadUi.h"

namespace ondravel {

class FuzzUi : public DownloadUi {
  public:
    void ShowMessageBox(const char* text, const char* caption, MessageIcon icon) override;
    bool AskYesNo(const char* text, const char* caption) override;
    bool ShowProgress(ProgressChange change, const ProgressState& state) override;

    std::vector<std::string> boxes;
    int openWindows = 0;

  private:
    // Steps, resets and releases reach only the window that is open.
    void CheckOneWindow() const;
};

}  // namespace ondravel
