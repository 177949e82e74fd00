#pragma once
// The download dialog's widgets, built from the form's design (form/DialogLayout.h) as every view builds
// its controls: one widget per control, named as the form names it, at the design's place and size in
// its parent, with the design's captions and access keys, pictures, list items, label buddies, radio
// groups and tab order. The places are pixels, as the dialog font is (WindowLook.h), so they hold at
// any screen resolution.

#include <array>

#include "form/FormControls.h"

class QWidget;

namespace ondravel {

using DialogControls = std::array<QWidget*, ControlCount>;

// Builds every control of the design in `dialog` (which already has the dialog font: the labels sized to
// their text are sized in it) and returns them by Control, `dialog` itself at Control::Dialog. The
// widgets show the design's first state; the form's state is shown on them afterwards.
DialogControls BuildDialogControls(QWidget* dialog);

}  // namespace ondravel
