#pragma once
// The download dialog without a window system: its state, the rules that say what each control shows,
// and the handlers' effects on the state. Every window front end is a thin view over it:
//
//   FormState state = OpenDownloadForm();           // settings loaded, default name in place
//   build the windows from DialogPlaces(), DialogTitle(), SerialPortItems(), BaudrateItems(), TabOrder();
//   Render:  for each control c: enabled = IsEnabled(state, c), shown = IsShown(state, c),
//            ticked = IsChecked(state, c), text = TextOf(state, c), selection = SelectionOf(state, c)
//            (the view's own change notifications muted while it renders);
//   on input: copy what the user typed or picked into the state (PutText, PutChecked, PutSelection),
//            call the control's handler (ClickRadio, ComboBoxSerialChange, CheckBoxMaxSpeedClick,
//            BtnAdvancedClick, EventFileChosen), then Render; a handler that returns true asks for the
//            focus it names;
//   Ok:      BtnOkClick (OkSequence.h), called on the view's own thread with the view's DownloadUi (its
//            questions and boxes are shown from there), says refuse, stop, or run a procedure; the view
//            runs it on a worker thread (RunPlannedDownload), then DecideAfterDownload says whether to
//            close; closing in any way (MayClose permitting) calls CloseDownloadForm (FormSettings.h),
//            which stores the settings.
//
// Error convention of the form layer: the handlers change the state and answer with values (true to ask
// for a focus, OkDecision and AfterDownload in OkSequence.h, the settings file's 1 / -1 / -2 in
// SettingsFile.h); a box the user must see goes through the session's DownloadUi or is named in
// AfterDownload for the view to show; nothing is thrown.

#include <string>

#include "download/DownloadRequest.h"
#include "form/FormControls.h"

namespace ondravel {

// The choices of the settings record loaded when the dialog was made. A switch of the link brings
// these back, not what the user picked since.
struct StoredChoices {
    int SerialIndex = 0;    // -1 when the stored byte lies outside the list
    int BaudrateIndex = 0;  // -1 likewise
    std::string OtherPortText;
    std::string IpAddressText;
};

struct FormState {
    LinkWay Link = LinkWay::Serial;       // RadioButtonSerial / RadioButtonNetwork
    UpsFamily Family = UpsFamily::Kazur;  // RadioButtonKAZUR / RadioButtonVORNE
    int SerialIndex = 0;                  // ComboBoxSerial: 0..7 COM1..COM8, 8 "OTHER PORT...", -1 none
    std::string OtherPortText;            // EditOtherPort
    int BaudrateIndex = 1;                // ComboBoxBaudrate: 0 "19200", 1 "115200", -1 none
    bool MaxSpeed = false;                // CheckBoxMaxSpeed
    std::string IpAddressText;            // EditIpAddress
    std::string IpPortText;               // EditPort
    bool Event = true;                    // CheckBoxEvent
    bool Data = true;                     // CheckBoxData
    bool Config = true;                   // CheckBoxConfig
    bool DataVorne = false;               // CheckBoxDataVorne
    bool MemoryVorne = false;             // CheckBoxMemoryVorne
    std::string Name;                     // EditEvent: the base-name template
    bool Advanced = false;                // BtnAdvanced pressed: network and VORNE may be chosen
    bool AddressEditsOpen = false;        // BtnAdvanced pressed since the last switch of a radio button:
                                          // the address and the port may be typed in either link mode
    bool Locked = false;                  // a download runs: no input is taken
    StoredChoices Stored;
};

// The enabling rules of the link mode and the family: the stored port, speed and address come back,
// and the family's record ticks are set. Run by every radio handler.
void UpdateControlStates(FormState& form);

// The handlers. Each radio handler sets its button, clears its partner and updates the states.
void RadioButtonSerialClick(FormState& form);
void RadioButtonNetworkClick(FormState& form);
void RadioButtonKAZURClick(FormState& form);  // the name's file part becomes "(SN)_[date]_[time]"
void RadioButtonVORNEClick(FormState& form);  // the name's file part becomes "(QTV)_[date]_[time]"
// A click on one of the four radio buttons: its handler, unless it is already set or the form is
// locked (then nothing changes). True when a handler ran.
bool ClickRadio(FormState& form, Control radio);
// The user picked `index` in ComboBoxSerial. True: give EditOtherPort the focus.
bool ComboBoxSerialChange(FormState& form, int index);
// The user ticked or cleared "Maximum speed".
void CheckBoxMaxSpeedClick(FormState& form, bool ticked);
void BtnAdvancedClick(FormState& form);

// The file button: the file dialog's title, starting folder and offered file name (the family's
// template); a confirmed choice becomes the name. A cancelled dialog changes nothing.
struct EventFileRequest {
    std::string Title;
    std::string Folder;
    std::string FileName;
};
EventFileRequest BtnEventClick(const FormState& form);
void EventFileChosen(FormState& form, const std::string& path);

// The rules: what each control shows in this state. Every control is enabled only while the form is
// not locked. IsShown is false only for a hidden EditOtherPort. IsChecked: check boxes and radio
// buttons. TextOf: the edits' texts, and every other control's fixed caption. SelectionOf: the
// drop-down lists' selected index (-1 none), -1 for other controls.
bool IsEnabled(const FormState& form, Control control);
bool IsShown(const FormState& form, Control control);
bool IsChecked(const FormState& form, Control control);
std::string TextOf(const FormState& form, Control control);
int SelectionOf(const FormState& form, Control control);

// The user's input copied into the state: an edit's text, a check box's tick, a list's selection.
// Other controls (and the radio buttons, which change only through ClickRadio) are left alone.
void PutText(FormState& form, Control control, const std::string& text);
void PutChecked(FormState& form, Control control, bool ticked);
void PutSelection(FormState& form, Control control, int index);

// False while a download runs: the dialog refuses to close (its close box, Cancel) until it ends.
bool MayClose(const FormState& form);

// The download the dialog asks for, as it shows it: its name, family, link and records.
DownloadRequest RequestFromForm(const FormState& form);

}  // namespace ondravel
