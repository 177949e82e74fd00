#include "form/DownloadForm.h"

#include <cstddef>
#include <string>

#include "download/FileNaming.h"
#include "form/DialogLayout.h"
#include "form/DialogTexts.h"
#include "session/DownloadProcedures.h"

namespace ondravel {

namespace {

bool IsSerial(const FormState& form) {
    return form.Link == LinkWay::Serial;
}

// Enabled before the lock is applied.
bool EnabledUnlocked(const FormState& form, Control control) {
    const bool serial = IsSerial(form);
    switch (control) {
        case Control::LabelPort:
        case Control::ComboBoxSerial:
        case Control::CheckBoxMaxSpeed:
            return serial;
        case Control::ComboBoxBaudrate:
            // The list matters only with the speed box ticked, so clearing that tick disables it
            // while its selection stays.
            return serial && form.MaxSpeed;
        case Control::RadioButtonNetwork:
        case Control::LabelAdvice:
        case Control::RadioButtonVORNE:
        case Control::CheckBoxDataVorne:
        case Control::CheckBoxMemoryVorne:
            return form.Advanced;
        case Control::LabelIpAddress:
        case Control::EditIpAddress:
        case Control::LabelIpPort:
            // Open in network mode, and after Advanced in serial mode too, until the next switch
            // of link or family.
            return !serial || form.AddressEditsOpen;
        case Control::EditPort:
            // Typed only after Advanced; every switch closes it again.
            return form.AddressEditsOpen;
        case Control::CheckBoxConfig:
            return false;  // the configuration is always fetched with the KAZUR family's records
        default:
            // EditOtherPort ends up here: it is hidden when not needed, not disabled.
            return true;
    }
}

void SetFamilyTicks(FormState& form) {
    // The family rule sets the ticks only; which boxes are enabled is left alone.
    const bool kazur = form.Family == UpsFamily::Kazur;
    form.Event = kazur;
    form.Data = kazur;
    form.Config = kazur;
    form.DataVorne = !kazur;
    form.MemoryVorne = !kazur;
}

// Where each control's value lives in the state, for reading and writing alike. (The radio buttons
// are kept as the link and the family.)
template <class Value>
struct ControlField {
    Control control;
    Value FormState::*field;
};

constexpr ControlField<std::string> TextFields[] = {
    {Control::EditEvent, &FormState::Name},
    {Control::EditOtherPort, &FormState::OtherPortText},
    {Control::EditIpAddress, &FormState::IpAddressText},
    {Control::EditPort, &FormState::IpPortText},
};
constexpr ControlField<bool> TickFields[] = {
    {Control::CheckBoxMaxSpeed, &FormState::MaxSpeed},
    {Control::CheckBoxEvent, &FormState::Event},
    {Control::CheckBoxData, &FormState::Data},
    {Control::CheckBoxConfig, &FormState::Config},
    {Control::CheckBoxDataVorne, &FormState::DataVorne},
    {Control::CheckBoxMemoryVorne, &FormState::MemoryVorne},
};
constexpr ControlField<int> SelectionFields[] = {
    {Control::ComboBoxSerial, &FormState::SerialIndex},
    {Control::ComboBoxBaudrate, &FormState::BaudrateIndex},
};

// The field of `control` in `fields`; null when it has none there.
template <class Value, size_t Count>
Value FormState::*FieldOf(const ControlField<Value> (&fields)[Count], Control control) {
    for (const ControlField<Value>& entry : fields) {
        if (entry.control == control) {
            return entry.field;
        }
    }
    // A null member pointer lets the readers fall back to a default and the writers do nothing for
    // a control that has no such value.
    return nullptr;
}

}  // namespace

// Rebuilds what depends on link and family, so both must be set before the call. MaxSpeed, Name
// and Advanced are left as they are. A family click comes through here as well: an address typed
// in network mode returns to the stored one, and hand-changed ticks return to the family's.
void UpdateControlStates(FormState& form) {
    const bool serial = IsSerial(form);
    // -1 means nothing selected, which is how both lists look in network mode.
    form.SerialIndex = serial ? form.Stored.SerialIndex : -1;
    // With a numbered port stored, the text typed for another port is kept, though its edit is
    // hidden.
    if (serial && form.Stored.SerialIndex == OtherPortIndex) {
        form.OtherPortText = form.Stored.OtherPortText;
    }
    form.BaudrateIndex = serial ? form.Stored.BaudrateIndex : -1;
    form.IpAddressText = serial ? std::string() : form.Stored.IpAddressText;
    // The port number comes from the fixed default and not from the stored settings, so a typed
    // one does not survive a switch.
    form.IpPortText = serial ? std::string() : std::string(DefaultIpPort);
    form.AddressEditsOpen = false;
    SetFamilyTicks(form);
}

void RadioButtonSerialClick(FormState& form) {
    form.Link = LinkWay::Serial;
    UpdateControlStates(form);
}

void RadioButtonNetworkClick(FormState& form) {
    form.Link = LinkWay::Network;
    UpdateControlStates(form);
}

void RadioButtonKAZURClick(FormState& form) {
    form.Family = UpsFamily::Kazur;
    form.Name = ReplaceTemplate(form.Name, FilesOf(form.Family));
    UpdateControlStates(form);
}

void RadioButtonVORNEClick(FormState& form) {
    form.Family = UpsFamily::Vorne;
    form.Name = ReplaceTemplate(form.Name, FilesOf(form.Family));
    UpdateControlStates(form);
}

// Returns true only if a handler ran and the state may have changed. Clicking VORNE before
// Advanced returns false, since that button is still disabled.
bool ClickRadio(FormState& form, Control radio) {
    // Without the last test, a repeated click on the set button would run the update again and
    // wipe edited ticks and addresses.
    if (form.Locked || !IsEnabled(form, radio) || IsChecked(form, radio)) {
        return false;  // a click on the set button changes nothing and runs no handler
    }
    switch (radio) {
        case Control::RadioButtonSerial:
            RadioButtonSerialClick(form);
            return true;
        case Control::RadioButtonNetwork:
            RadioButtonNetworkClick(form);
            return true;
        case Control::RadioButtonKAZUR:
            RadioButtonKAZURClick(form);
            return true;
        case Control::RadioButtonVORNE:
            RadioButtonVORNEClick(form);
            return true;
        default:
            return false;
    }
}

// Returns whether the other-port edit belongs on screen now. Only the live selection changes; the
// stored one does not, so the next switch of link or family brings the stored port back.
bool ComboBoxSerialChange(FormState& form, int index) {
    form.SerialIndex = index;
    return index == OtherPortIndex;
}

void CheckBoxMaxSpeedClick(FormState& form, bool ticked) {
    form.MaxSpeed = ticked;
}

void BtnAdvancedClick(FormState& form) {
    // Never undone: from now on the network link and the VORNE family may be chosen.
    form.Advanced = true;
    // Unlike Advanced this does not last: the next switch closes the edits, and pressing the
    // button again reopens them.
    form.AddressEditsOpen = true;
}

EventFileRequest BtnEventClick(const FormState& form) {
    EventFileRequest request;
    request.Title = FileDialogTitle;
    request.Folder = FileDialogFolder();
    request.FileName = FilesOf(form.Family).Template;
    return request;
}

void EventFileChosen(FormState& form, const std::string& path) {
    form.Name = path;
}

bool IsEnabled(const FormState& form, Control control) {
    if (control == Control::Dialog) {
        return true;
    }
    // While a download runs nothing may start another one, switch what it was started with, or close
    // the dialog under it.
    return !form.Locked && EnabledUnlocked(form, control);
}

bool IsShown(const FormState& form, Control control) {
    if (control == Control::EditOtherPort) {
        // Looks at the live selection, so the edit appears as soon as the last item is picked, and
        // it stays visible while the form is locked.
        return IsSerial(form) && form.SerialIndex == OtherPortIndex;
    }
    return true;
}

bool IsChecked(const FormState& form, Control control) {
    switch (control) {
        case Control::RadioButtonSerial:
            return form.Link == LinkWay::Serial;
        case Control::RadioButtonNetwork:
            return form.Link == LinkWay::Network;
        case Control::RadioButtonKAZUR:
            return form.Family == UpsFamily::Kazur;
        case Control::RadioButtonVORNE:
            return form.Family == UpsFamily::Vorne;
        default: {
            bool FormState::*const field = FieldOf(TickFields, control);
            return field != nullptr && form.*field;
        }
    }
}

std::string TextOf(const FormState& form, Control control) {
    if (control == Control::Dialog) {
        return DialogTitle();
    }
    std::string FormState::*const field = FieldOf(TextFields, control);
    // Controls with a field show the state, even when it is empty: in serial mode EditPort gives
    // "" and not the "34000" of its layout row. The others show their fixed caption.
    return field != nullptr ? form.*field : PlaceOf(control).Caption;
}

int SelectionOf(const FormState& form, Control control) {
    int FormState::*const field = FieldOf(SelectionFields, control);
    // The same -1 stands for an empty selection and for a control that has no list.
    return field != nullptr ? form.*field : -1;
}

// Stores the text without looking at the lock or at enabling, and does nothing for a control that
// has no text field.
void PutText(FormState& form, Control control, const std::string& text) {
    std::string FormState::*const field = FieldOf(TextFields, control);
    if (field != nullptr) {
        form.*field = text;
    }
}

void PutChecked(FormState& form, Control control, bool ticked) {
    bool FormState::*const field = FieldOf(TickFields, control);
    if (field != nullptr) {
        form.*field = ticked;
    }
}

// Only stores the index. For ComboBoxSerial the caller learns from IsShown whether the other-port
// edit has to appear.
void PutSelection(FormState& form, Control control, int index) {
    int FormState::*const field = FieldOf(SelectionFields, control);
    if (field != nullptr) {
        form.*field = index;
    }
}

bool MayClose(const FormState& form) {
    return !form.Locked;
}

DownloadRequest RequestFromForm(const FormState& form) {
    DownloadRequest request;
    request.Name = form.Name;
    request.Family = form.Family;
    request.Link = SerialListTarget(form.SerialIndex, form.OtherPortText);
    request.Link.BaudrateIndex = form.BaudrateIndex;
    request.Link.MaxSpeed = form.MaxSpeed;
    request.Link.Host = form.IpAddressText;
    request.Link.PortText = form.IpPortText;
    request.Link.Way = form.Link;
    DownloadChoices& choices = request.Records;
    choices.Event = form.Event;
    choices.Data = form.Data;
    choices.Config = form.Config;
    choices.DataVorne = form.DataVorne;
    choices.MemoryVorne = form.MemoryVorne;
    return request;
}

}  // namespace ondravel
