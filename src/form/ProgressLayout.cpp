#include "form/ProgressLayout.h"

#include <cstddef>

namespace ondravel {

const char* const ProgressWindowName = "TFormProgress";

namespace {

using P = ProgressControl;
using K = ControlKind;
namespace S = ControlStyle;

// The label's caption is replaced by the window's own text as the window is made, and the label is
// always as large as its text: the design gives it no size.
const std::vector<ProgressControlPlace> Places = {
    {P::Label1, "Label1", K::Label, {16, 8, 0, 0}, "Please wait...", nullptr, S::SizedToText},
    {P::ProgressBar1, "ProgressBar1", K::ProgressBar, {16, 26, 385, 17}, "", nullptr, S::None},
    {P::BtnCancel, "BtnCancel", K::ImageButton, {312, 49, 89, 25}, "Cancel", "cancel", S::None},
};

}  // namespace

const std::vector<ProgressControlPlace>& ProgressPlaces() {
    return Places;
}

const ProgressControlPlace& ProgressPlaceOf(ProgressControl control) {
    return Places[static_cast<std::size_t>(control)];
}

}  // namespace ondravel
