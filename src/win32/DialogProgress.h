#pragma once
// The progress window of a download: a message line, a bar that advances one step at a time and a
// Cancel button that this program keeps hidden. Owned by the dialog, so that it stays above it (and is
// lowered with it when another program comes up); a dialog frame without a close box. A close request
// reaching it anyway (a message sent to it, Alt+F4) is refused: the download releases it when it ends.
// All its members are called on the GUI thread. Built from the form's design (form/ProgressLayout.h):
// each control has the control id of its name there (win32/ControlIds.h).

#include <array>
#include <string>

#include "form/ProgressLayout.h"
#include "win32/Pinned.h"
#include "win32/WindowLook.h"

namespace ondravel {

class TFormProgress {
  public:
    // Creates and shows the window, owned by `owner`, with `caption` as title and label and the bar at
    // 0 of 0..maximum; one that is still open is released first. False when it could not be made.
    bool Open(WindowHandle owner, const std::string& caption, int maximum);
    // One step: the bar advances by one (staying full past its maximum) and is repainted; the label is
    // set and repainted only when `text` differs from what it shows.
    void UpdateProgress(const std::string& text);
    // Label to `text`, the bar to 0 of 0..maximum, both repainted at once.
    void Reset(const std::string& text, int maximum);
    // Destroys the window, if one is open, and its font. Done by the end of the object too.
    void Release();

    WindowHandle Handle() const { return window_.Get(); }
    // The control's window; null while the window is not open.
    WindowHandle Window(ProgressControl control) const { return controls_[static_cast<size_t>(control)]; }

  private:
    friend struct TFormProgressProc;
    void Layout(unsigned dpi);
    void SizeLabel();

    Pinned pinned_;  // never moved: the window procedure finds it through the window's user data
    OwnedFont font_;
    std::array<WindowHandle, ProgressControlCount> controls_ = {};
    std::string labelText_;
    int position_ = 0;
    int maximum_ = 0;
    unsigned dpi_ = DesignDpi;
    // Last, so destroyed first: while all the rest stands for its window procedure, and before the font
    // that its controls use.
    OwnedWindow window_;
};

}  // namespace ondravel
