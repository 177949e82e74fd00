#pragma once
// The control ids of the download dialog's windows: one per control of the form, in the form's order;
// and of the progress window's, one per control of its design. Tools that drive the windows (their
// test) find the controls by these.

#include "form/FormControls.h"
#include "form/ProgressLayout.h"

namespace ondravel {

constexpr int FirstControlId = 1000;

constexpr int ControlId(Control control) {
    return FirstControlId + static_cast<int>(control);
}

constexpr int FirstProgressControlId = 2000;

constexpr int ProgressControlId(ProgressControl control) {
    return FirstProgressControlId + static_cast<int>(control);
}

// "Find UPS..." in the dialog's system menu: a command of the program's own, below the system's
// 0xF000 and with the low four bits clear, as WM_SYSCOMMAND asks.
constexpr unsigned FindUpsCommandId = 0x0100;

// The window classes of the dialog and of the progress window.
constexpr const wchar_t* DialogWindowClass = L"TFormDownload";
constexpr const wchar_t* ProgressWindowClass = L"TFormProgress";

}  // namespace ondravel
