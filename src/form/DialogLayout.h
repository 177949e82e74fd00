#pragma once
// The download dialog's design: each control's parent, place and size in pixels at 96 dots per inch,
// caption, glyph and style, and the tab order (the progress window's is in ProgressLayout.h). A view
// builds its dialog from these and scales it to the screen's resolution.

#include <string>
#include <utility>
#include <vector>

#include "form/FormControls.h"

namespace ondravel {

struct FormRect {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
};

namespace ControlStyle {
constexpr unsigned None = 0;
constexpr unsigned ReadOnly = 1;        // an edit the user cannot type into (EditEvent)
constexpr unsigned DefaultButton = 2;   // pressed by Enter (BtnOk)
constexpr unsigned CentredWrapped = 4;  // a label centred and word-wrapped in its fixed size
constexpr unsigned SizedToText = 8;     // a label as large as its text; its size here holds it in Tahoma
constexpr unsigned OffersPorts = 16;    // an edit that offers the serial ports present (EditOtherPort)
}  // namespace ControlStyle

struct ControlPlace {
    Control Which;
    Control Parent;
    FormRect Place;       // within the parent's client area
    const char* Caption;  // title, caption or initial text; "" for none
    const char* Glyph;    // image of a picture or an image button ("ok", "folder", ...); nullptr for none
    unsigned Style;       // ControlStyle bits
};

// Client area and font of the dialog.
constexpr int DialogClientWidth = 492;
constexpr int DialogClientHeight = 504;
extern const char* const DialogFontName;  // "Tahoma"
constexpr int DialogFontPoints = 8;
constexpr int DialogFontHeight = -11;  // pixels at 96 dots per inch

// Every control but the dialog itself, parents before their children, in the order of Control.
const std::vector<ControlPlace>& DialogPlaces();
const ControlPlace& PlaceOf(Control control);
// The control's place in the dialog's client area (its parents' places added).
FormRect DialogRect(Control control);

// The controls that take the keyboard focus, in the order Tab visits them.
const std::vector<Control>& TabOrder();

// The keyboard's way to the controls: the access key of a caption, marked as the window systems mark
// it ("&Serial": Alt+S), the other characters of the caption as they are (an "&" of the caption itself
// doubled); the caption unchanged for a control without one.
std::string CaptionWithAccessKey(Control control);
// The control a label names: its access key moves the focus there. Control::Dialog for none.
Control BuddyOf(Control label);
// The radio buttons that make one choice, in pairs, each pair in the order of the dialog's design: a
// view groups each pair so that the arrow keys move between the two (and select) and Tab reaches the
// pair at its set button.
const std::vector<std::pair<Control, Control>>& RadioPairs();

}  // namespace ondravel
