/*
 * Looks up a control's object name and kind in one constant table whose row number is the
 * control's enum value, so a view can loop over indices, turn each into a control and ask for
 * both.
 */
#include "form/FormControls.h"

namespace ondravel {

namespace {

// One row per control. A row left out still compiles: the rows after it shift up by one, and the
// last is zero-filled, with a null name and kind Dialog.
struct ControlInfo {
    const char* Name;
    ControlKind Kind;
};

// In the order of Control.
constexpr ControlInfo Controls[ControlCount] = {
    {"TFormDownload", ControlKind::Dialog},
    {"GroupBoxFileName", ControlKind::GroupBox},
    {"BtnEvent", ControlKind::ImageButton},
    {"EditEvent", ControlKind::Edit},
    {"GroupBoxDownloadType", ControlKind::GroupBox},
    {"PanelSerial", ControlKind::Panel},
    {"ImageSerial", ControlKind::Picture},
    {"RadioButtonSerial", ControlKind::RadioButton},
    {"LabelPort", ControlKind::Label},
    {"ComboBoxSerial", ControlKind::DropDownList},
    {"EditOtherPort", ControlKind::Edit},
    {"PanelSpeed", ControlKind::Panel},
    {"CheckBoxMaxSpeed", ControlKind::CheckBox},
    {"ComboBoxBaudrate", ControlKind::DropDownList},
    {"PanelNetwork", ControlKind::Panel},
    {"ImageNetwork", ControlKind::Picture},
    {"RadioButtonNetwork", ControlKind::RadioButton},
    {"LabelIpAddress", ControlKind::Label},
    {"EditIpAddress", ControlKind::Edit},
    {"LabelIpPort", ControlKind::Label},
    {"EditPort", ControlKind::Edit},
    {"LabelAdvice", ControlKind::Label},
    {"GroupBoxPrtkCode", ControlKind::GroupBox},
    {"PanelKazur", ControlKind::Panel},
    {"RadioButtonKAZUR", ControlKind::RadioButton},
    {"CheckBoxEvent", ControlKind::CheckBox},
    {"CheckBoxData", ControlKind::CheckBox},
    {"CheckBoxConfig", ControlKind::CheckBox},
    {"PanelVorne", ControlKind::Panel},
    {"RadioButtonVORNE", ControlKind::RadioButton},
    {"CheckBoxDataVorne", ControlKind::CheckBox},
    {"CheckBoxMemoryVorne", ControlKind::CheckBox},
    {"BtnAdvanced", ControlKind::ImageButton},
    {"BtnOk", ControlKind::ImageButton},
    {"BtnCancel", ControlKind::ImageButton},
};

}  // namespace

// Control::EditEvent has value 3 and so reads the fourth row, "EditEvent". The result points to a
// string literal: it stays valid for the whole run and is not to be freed.
const char* ControlName(Control control) {
    return Controls[static_cast<int>(control)].Name;
}

ControlKind KindOf(Control control) {
    return Controls[static_cast<int>(control)].Kind;
}

// A plain cast: the index must lie in 0..ControlCount - 1, since ControlName and KindOf index the
// table with it unchecked.
Control ControlAt(int index) {
    return static_cast<Control>(index);
}

}  // namespace ondravel
