#pragma once
// The download dialog's controls, built from the form's design: one child window per control (the
// panels, borderless, are not windows of their own: their controls are placed in the dialog), in the
// form's tab order, scaled to the monitor's DPI. Render shows a form's state in them. The keyboard
// reaches every control: Tab in the form's order, the arrow keys within each radio pair, the access
// keys of the captions.

#include <array>
#include <string>
#include <vector>

#include "form/DialogLayout.h"
#include "form/DownloadForm.h"
#include "form/FormControls.h"
#include "win32/WindowLook.h"

namespace ondravel {

class DialogControls {
  public:
    // Creates the controls in `dialog`, with the form's captions, items and tab order.
    void Create(WindowHandle dialog);
    // Sizes the dialog and places the controls for `dpi`, with the dialog font and pictures of that size.
    void Layout(unsigned dpi);
    // Shows `form`: enabled, shown, ticked, selection and text of every control, and orders them for
    // the keyboard (Arrange).
    void Render(const FormState& form);
    // Lists in the other-port field the serial ports present now (its text stays as it is).
    void ListPresentPorts(WindowHandle field);

    // The control's window; null for a panel.
    WindowHandle Window(Control control) const { return controls_[static_cast<size_t>(control)]; }
    // True while Render changes the controls: their notifications are not the user's input.
    bool Rendering() const { return rendering_; }

  private:
    WindowHandle CreateControl(const ControlPlace& place);
    void Arrange(const FormState& form);

    WindowHandle dialog_ = nullptr;
    std::array<WindowHandle, ControlCount> controls_ = {};
    OwnedFont font_;  // the controls' font; deleted when they go, after the dialog is destroyed
    bool rendering_ = false;
    std::vector<Control> arranged_;  // the order Arrange last gave the controls
};

// The text of a window, in UTF-8.
std::string WindowText(WindowHandle window);
// The text of item `index` of a drop-down list, in UTF-8; empty when there is no such item.
std::string ListItemText(WindowHandle list, int index);

}  // namespace ondravel
