#pragma once
// The download dialog's controls, built from the form's design: one child window per control (the
// panels, borderless, are not windows of their own: their controls are placed in the dialog), in the
// form's tab order, scaled to the monitor's DPI. Render shows a form's state in them.

#include <array>
#include <string>

#include "form/DialogLayout.h"
#include "form/DownloadForm.h"
#include "form/FormControls.h"
#include "win32/WindowLook.h"

class DialogControls {
  public:
    DialogControls() = default;
    ~DialogControls();
    DialogControls(const DialogControls&) = delete;
    DialogControls& operator=(const DialogControls&) = delete;

    // Creates the controls in `dialog`, with the form's captions, items and tab order.
    void Create(WindowHandle dialog);
    // Sizes the dialog and places the controls for `dpi`, with the dialog font and pictures of that size.
    void Layout(unsigned dpi);
    // Shows `form`: enabled, shown, ticked, selection and text of every control.
    void Render(const FormState& form);

    // The control's window; null for a panel.
    WindowHandle Window(Control control) const { return controls_[static_cast<size_t>(control)]; }
    // True while Render changes the controls: their notifications are not the user's input.
    bool Rendering() const { return rendering_; }

  private:
    WindowHandle CreateControl(const ControlPlace& place);
    void SetTabOrder();

    WindowHandle dialog_ = nullptr;
    std::array<WindowHandle, ControlCount> controls_ = {};
    FontHandle font_ = nullptr;
    bool rendering_ = false;
};

// The text of a window, in UTF-8.
std::string WindowText(WindowHandle window);
