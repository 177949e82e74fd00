#pragma once
// The progress window's design, written once as the dialog's is (DialogLayout.h): the window's name and
// client area, and each control's name, kind, place in pixels at 96 dots per inch, caption, glyph and
// style. Every view builds its progress window from it and names its controls alike: the Qt view by
// object name, the Win32 view by control id (win32/ControlIds.h).

#include <vector>

#include "form/DialogLayout.h"

namespace ondravel {

enum class ProgressControl {
    Label1,        // the message line, sized to its text
    ProgressBar1,  // advances one step at a time
    BtnCancel,     // of the design only: no download of this program can be cancelled, so it stays hidden
};
constexpr int ProgressControlCount = static_cast<int>(ProgressControl::BtnCancel) + 1;

struct ProgressControlPlace {
    ProgressControl Which;
    const char* Name;     // "Label1", ...: the names the views give their controls
    ControlKind Kind;     // Label, ProgressBar or ImageButton
    FormRect Place;       // within the window's client area
    const char* Caption;  // "" for none; the label's is replaced as the window is made
    const char* Glyph;    // image of the button; nullptr for none
    unsigned Style;       // ControlStyle bits
};

extern const char* const ProgressWindowName;  // "TFormProgress"
constexpr int ProgressClientWidth = 412;
constexpr int ProgressClientHeight = 81;

// Every control of the progress window, in the order of ProgressControl.
const std::vector<ProgressControlPlace>& ProgressPlaces();
const ProgressControlPlace& ProgressPlaceOf(ProgressControl control);

}  // namespace ondravel
