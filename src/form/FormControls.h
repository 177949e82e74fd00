#pragma once

namespace ondravel {

// The download dialog's controls, named as the views name their widgets: the Qt view finds each by
// its object name (ControlName), the Win32 view gives each a control id of its own.

enum class Control {
    Dialog,  // the dialog itself: the parent of the top-level controls
    GroupBoxFileName,
    BtnEvent,
    EditEvent,
    GroupBoxDownloadType,
    PanelSerial,
    ImageSerial,
    RadioButtonSerial,
    LabelPort,
    ComboBoxSerial,
    EditOtherPort,
    PanelSpeed,
    CheckBoxMaxSpeed,
    ComboBoxBaudrate,
    PanelNetwork,
    ImageNetwork,
    RadioButtonNetwork,
    LabelIpAddress,
    EditIpAddress,
    LabelIpPort,
    EditPort,
    LabelAdvice,
    GroupBoxPrtkCode,
    PanelKazur,
    RadioButtonKAZUR,
    CheckBoxEvent,
    CheckBoxData,
    CheckBoxConfig,
    PanelVorne,
    RadioButtonVORNE,
    CheckBoxDataVorne,
    CheckBoxMemoryVorne,
    BtnAdvanced,
    BtnOk,
    BtnCancel,
};
constexpr int ControlCount = static_cast<int>(Control::BtnCancel) + 1;

enum class ControlKind {
    Dialog,
    GroupBox,
    Panel,    // a borderless container
    Picture,  // a 32x32 image
    Label,
    Edit,
    DropDownList,  // a combo box whose text is one of its items
    CheckBox,
    RadioButton,  // not grouped by the window system: the form sets and clears each pair itself
    ImageButton,  // a push button with a glyph
    ProgressBar,  // the progress window's bar (form/ProgressLayout.h); none in the dialog
};

// "BtnOk", "EditEvent", ...: the object names of the Qt design.
const char* ControlName(Control control);
ControlKind KindOf(Control control);

// Every control in order, for a view's loops.
Control ControlAt(int index);

}  // namespace ondravel
