#pragma once
// The control ids of the download dialog's windows: one per control of the form, in the form's order.
// Tools that drive the dialog (its test) find the controls by these.

#include "form/FormControls.h"

constexpr int FirstControlId = 1000;

constexpr int ControlId(Control control) {
    return FirstControlId + static_cast<int>(control);
}

// The window classes of the dialog and of the progress window.
constexpr const wchar_t* DialogWindowClass = L"TFormDownload";
constexpr const wchar_t* ProgressWindowClass = L"TFormProgress";
