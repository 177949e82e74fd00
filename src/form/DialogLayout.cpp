#include "form/DialogLayout.h"

#include <cstddef>

namespace ondravel {

const char* const DialogFontName = "Tahoma";

namespace {

using C = Control;
namespace S = ControlStyle;

// The port list, the other-port edit under it and the configuration box are a little wider than
// Tahoma alone needs, so that their texts also fit in a font of Arial's widths (a system without
// Tahoma). The labels' sizes hold their texts in Tahoma; a view may size them to the text instead.
const std::vector<ControlPlace> Places = {
    {C::GroupBoxFileName, C::Dialog, {8, 8, 476, 57}, " File name ", nullptr, S::None},
    {C::BtnEvent, C::GroupBoxFileName, {16, 21, 75, 25}, "", "folder", S::None},
    {C::EditEvent, C::GroupBoxFileName, {97, 23, 368, 21}, "", nullptr, S::ReadOnly},
    {C::GroupBoxDownloadType, C::Dialog, {8, 67, 476, 193}, " Download type ", nullptr, S::None},
    {C::PanelSerial, C::GroupBoxDownloadType, {8, 20, 460, 77}, "", nullptr, S::None},
    {C::ImageSerial, C::PanelSerial, {16, 24, 32, 32}, "", "serial", S::None},
    {C::RadioButtonSerial, C::PanelSerial, {58, 33, 60, 17}, "Serial", nullptr, S::None},
    {C::LabelPort, C::PanelSerial, {138, 21, 22, 13}, "Port", nullptr, S::SizedToText},
    {C::ComboBoxSerial, C::PanelSerial, {172, 18, 109, 21}, "", nullptr, S::None},
    {C::EditOtherPort, C::PanelSerial, {172, 49, 109, 21}, "", nullptr, S::OffersPorts},
    {C::PanelSpeed, C::PanelSerial, {283, 18, 169, 52}, "", nullptr, S::None},
    {C::CheckBoxMaxSpeed, C::PanelSpeed, {11, 6, 146, 17}, "Maximum speed", nullptr, S::None},
    {C::ComboBoxBaudrate, C::PanelSpeed, {62, 26, 101, 21}, "", nullptr, S::None},
    {C::PanelNetwork, C::GroupBoxDownloadType, {8, 106, 460, 77}, "", nullptr, S::None},
    {C::ImageNetwork, C::PanelNetwork, {16, 24, 32, 32}, "", "network", S::None},
    {C::RadioButtonNetwork, C::PanelNetwork, {58, 33, 71, 17}, "Network", nullptr, S::None},
    {C::LabelIpAddress, C::PanelNetwork, {138, 18, 56, 13}, "Ip Address ", nullptr, S::SizedToText},
    {C::EditIpAddress, C::PanelNetwork, {205, 15, 121, 21}, "", nullptr, S::None},
    {C::LabelIpPort, C::PanelNetwork, {138, 50, 22, 13}, "Port", nullptr, S::SizedToText},
    {C::EditPort, C::PanelNetwork, {205, 47, 121, 21}, "34000", nullptr, S::None},
    {C::LabelAdvice,
     C::PanelNetwork,
     {348, 13, 101, 57},
     "This function requires Serial Network Tunneling on the Linkar",
     nullptr,
     S::CentredWrapped},
    {C::GroupBoxPrtkCode, C::Dialog, {8, 262, 476, 208}, " PRTK Code ", nullptr, S::None},
    {C::PanelKazur, C::GroupBoxPrtkCode, {8, 20, 460, 99}, "", nullptr, S::None},
    {C::RadioButtonKAZUR, C::PanelKazur, {16, 40, 102, 17}, "KAZUR", nullptr, S::None},
    {C::CheckBoxEvent, C::PanelKazur, {130, 12, 177, 17}, "Historical event (.khe / .vhe)", nullptr, S::None},
    {C::CheckBoxData, C::PanelKazur, {130, 42, 169, 17}, "Historical data (.khd / .vhd)", nullptr, S::None},
    {C::CheckBoxConfig,
     C::PanelKazur,
     {130, 72, 177, 17},
     "Configuration data (.kcf / .vcd)",
     nullptr,
     S::None},
    {C::PanelVorne, C::GroupBoxPrtkCode, {8, 129, 460, 69}, "", nullptr, S::None},
    {C::RadioButtonVORNE, C::PanelVorne, {16, 26, 78, 17}, "VORNE", nullptr, S::None},
    {C::CheckBoxDataVorne, C::PanelVorne, {130, 12, 169, 17}, "Historical data (.his)", nullptr, S::None},
    {C::CheckBoxMemoryVorne, C::PanelVorne, {130, 42, 177, 17}, "Internal memory (.ram)", nullptr, S::None},
    {C::BtnAdvanced, C::Dialog, {8, 475, 82, 25}, "Advanced", "advanced", S::None},
    {C::BtnOk, C::Dialog, {314, 475, 82, 25}, "Ok", "ok", S::DefaultButton},
    {C::BtnCancel, C::Dialog, {402, 475, 82, 25}, "Cancel", "cancel", S::None},
};

// Within each container: "Download type", "PRTK Code", Ok, Cancel, "File name", Advanced; the serial
// panel before the network panel; KAZUR before VORNE.
const std::vector<Control> Tabs = {
    C::ComboBoxSerial,    C::RadioButtonSerial,
    C::EditOtherPort,     C::CheckBoxMaxSpeed,
    C::ComboBoxBaudrate,  C::EditIpAddress,
    C::EditPort,          C::RadioButtonNetwork,
    C::CheckBoxEvent,     C::CheckBoxConfig,
    C::CheckBoxData,      C::RadioButtonKAZUR,
    C::CheckBoxDataVorne, C::CheckBoxMemoryVorne,
    C::RadioButtonVORNE,  C::BtnOk,
    C::BtnCancel,         C::BtnEvent,
    C::EditEvent,         C::BtnAdvanced,
};

// The access keys: the first occurrence of the letter in the caption is marked. One letter per control,
// none used twice (either case); the picture-only file button and the group boxes have none.
// Ok and Cancel have none: Enter and Escape are theirs. Where the focus is on a button, a check box or a
// radio button, Windows takes a plain letter as an access key, so a port name typed there ("COM12", meant
// for the other-port field) must meet no key that closes the dialog, starts a download or changes a
// choice unseen: no control's key is C, O or M (Maximum speed's is its x).
const struct {
    Control Which;
    // Compared with the caption exactly, case included. "Port" appears on two labels: 'P' gives
    // "&Port" for the serial one and 'r' gives "Po&rt" for the network one.
    char Key;
} AccessKeys[] = {
    {C::RadioButtonSerial, 'S'},   {C::LabelPort, 'P'},        {C::CheckBoxMaxSpeed, 'x'},
    {C::RadioButtonNetwork, 'N'},  {C::LabelIpAddress, 'I'},   {C::LabelIpPort, 'r'},
    {C::RadioButtonKAZUR, 'K'},    {C::CheckBoxEvent, 'e'},    {C::CheckBoxData, 'd'},
    {C::CheckBoxConfig, 'f'},      {C::RadioButtonVORNE, 'V'}, {C::CheckBoxDataVorne, 'H'},
    {C::CheckBoxMemoryVorne, 't'}, {C::BtnAdvanced, 'A'},
};

const std::vector<std::pair<Control, Control>> Radios = {
    {C::RadioButtonSerial, C::RadioButtonNetwork},
    {C::RadioButtonKAZUR, C::RadioButtonVORNE},
};

// Being its own parent, this entry would keep a walk up the parents going forever, so such a loop
// has to stop at Control::Dialog before it follows the link.
const ControlPlace DialogItself = {C::Dialog, C::Dialog, {0, 0, DialogClientWidth, DialogClientHeight},
                                   "",        nullptr,   S::None};

}  // namespace

// The tables are globals filled during start-up, so a global in another source file must not call
// this from its own initializer: the vector might not be built yet.
const std::vector<ControlPlace>& DialogPlaces() {
    return Places;
}

const ControlPlace& PlaceOf(Control control) {
    if (control == Control::Dialog) {
        return DialogItself;
    }
    // The first row, GroupBoxFileName, belongs to the control of value 1, hence the minus one. A
    // control added to or moved within the enumeration needs its row at the same position here;
    // otherwise each control after it gets its neighbour's place, caption and parent.
    return Places[static_cast<std::size_t>(control) - 1];
}

// Adds up the offsets of all the parents and leaves the size alone. ComboBoxSerial lies at 172, 18
// in PanelSerial, which lies at 8, 20 in GroupBoxDownloadType, itself at 8, 67 in the dialog: the
// result is 188, 105 with the size still 109 by 21.
FormRect DialogRect(Control control) {
    FormRect rect = PlaceOf(control).Place;
    // A control placed directly on the dialog skips the loop, as does the dialog itself, whose
    // rectangle comes back as 0, 0, 492, 504.
    for (Control parent = PlaceOf(control).Parent; parent != Control::Dialog;
         parent = PlaceOf(parent).Parent) {
        rect.Left += PlaceOf(parent).Place.Left;
        rect.Top += PlaceOf(parent).Place.Top;
    }
    return rect;
}

const std::vector<Control>& TabOrder() {
    return Tabs;
}

// Copies the caption character by character and puts "&" before the access key's first occurrence.
// CheckBoxEvent with 'e' becomes "Historical &event (.khe / .vhe)"; its later e's stay unmarked.
std::string CaptionWithAccessKey(Control control) {
    const std::string caption = PlaceOf(control).Caption;
    // Stands for "no access key": a caption read from a C string holds no zero character, so
    // nothing matches and nothing gets marked.
    char key = '\0';
    for (const auto& access : AccessKeys) {
        if (access.Which == control) {
            key = access.Key;
        }
    }
    std::string marked;
    bool keyMarked = false;
    for (char c : caption) {
        // A single "&" would be read as the mark of an access key, so a literal one is written
        // twice: "A & B" without a key becomes "A && B".
        if (c == '&') {
            marked += '&';
        } else if (c == key && !keyMarked) {
            marked += '&';
            keyMarked = true;
        }
        marked += c;
    }
    return marked;
}

// Only the labels that stand before an input have a buddy. LabelPort leads to the port list and
// not to EditOtherPort, which is hidden unless the list's last item is selected.
Control BuddyOf(Control label) {
    switch (label) {
        case C::LabelPort:
            return C::ComboBoxSerial;
        case C::LabelIpAddress:
            return C::EditIpAddress;
        case C::LabelIpPort:
            return C::EditPort;
        // Control::Dialog is the answer for "none", so a caller has to test for it before moving
        // the focus.
        default:
            return C::Dialog;
    }
}

const std::vector<std::pair<Control, Control>>& RadioPairs() {
    return Radios;
}

}  // namespace ondravel
