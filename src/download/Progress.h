#pragma once
// The download's handle on the one progress window (FormProgress): open or not, its caption and where
// its bar stands. It alone counts the bar's steps; each change goes to the front end with the whole
// state (DownloadUi::ShowProgress). Every call is skipped while no window is open.

#include <string>

#include "download/DownloadUi.h"

namespace ondravel {

class Progress {
  public:
    explicit Progress(DownloadUi& ui) : ui_(ui) {}
    ~Progress() { Release(); }
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    void Open(const char* caption, int maximum);
    // One step on; the bar stays full past its maximum.
    void Step(const char* text);
    // Label to `text`, bar back to 0 of 0..maximum.
    void Reset(const char* text, int maximum);
    void Release();

    bool IsOpen() const { return open_; }
    int Position() const { return position_; }
    int Maximum() const { return maximum_; }

  private:
    bool Show(ProgressChange change, const char* text);

    DownloadUi& ui_;
    bool open_ = false;
    std::string caption_;
    int position_ = 0;
    int maximum_ = 0;
};

}  // namespace ondravel
