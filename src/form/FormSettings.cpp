#include "form/FormSettings.h"

#include "download/FileNaming.h"
#include "form/DialogTexts.h"

namespace ondravel {

namespace {

constexpr int OtherPortWidth = 16;
constexpr int IpAddressWidth = 32;
constexpr int IpPortWidth = 12;
constexpr int BaseNameWidth = 250;
constexpr int BaudrateCount = 2;

// The stored list index as a selection: an index outside the list selects nothing.
int StoredIndex(const SettingsRecord& record, int offset, int count) {
    const int index = record.Bytes[offset];
    return index < count ? index : -1;
}

StoredChoices StoredFrom(const SettingsRecord& record) {
    StoredChoices stored;
    stored.SerialIndex = StoredIndex(record, SettingsOffset::SerialPort, OtherPortIndex + 1);
    stored.BaudrateIndex = StoredIndex(record, SettingsOffset::Baudrate, BaudrateCount);
    stored.OtherPortText = GetSettingsText(record, SettingsOffset::OtherPort, OtherPortWidth);
    stored.IpAddressText = GetSettingsText(record, SettingsOffset::IpAddress, IpAddressWidth);
    return stored;
}

uint8_t Tick(bool ticked) {
    return ticked ? 1 : 0;
}

}  // namespace

FormState NewFormState(const SettingsRecord& record, bool loaded, const std::string& name) {
    FormState form;  // serial, KAZUR, COM1, "115200", the KAZUR boxes ticked
    form.Stored = StoredFrom(record);
    if (loaded) {
        form.SerialIndex = form.Stored.SerialIndex;
        form.BaudrateIndex = form.Stored.BaudrateIndex;
        form.OtherPortText = form.SerialIndex == OtherPortIndex ? form.Stored.OtherPortText : std::string();
        form.IpAddressText = form.Stored.IpAddressText;
        form.IpPortText = GetSettingsText(record, SettingsOffset::IpPort, IpPortWidth);
    }
    // Serial mode: the address and port just restored are emptied again; the address comes back from
    // the stored choices when the user switches to the network.
    UpdateControlStates(form);
    form.Name = name;
    return form;
}

void StoreFormState(const FormState& form, SettingsRecord& record) {
    // Low 8 bits of the selections: no selection (-1) is stored as 255.
    record.Bytes[SettingsOffset::SerialPort] = static_cast<uint8_t>(form.SerialIndex);
    record.Bytes[SettingsOffset::Baudrate] = static_cast<uint8_t>(form.BaudrateIndex);
    PutSettingsText(record, SettingsOffset::OtherPort, OtherPortWidth,
                    form.SerialIndex == OtherPortIndex ? form.OtherPortText : std::string());
    record.Bytes[SettingsOffset::CheckData] = Tick(form.Data);
    record.Bytes[SettingsOffset::CheckEvent] = Tick(form.Event);
    record.Bytes[SettingsOffset::CheckConfig] = Tick(form.Config);
    record.Bytes[SettingsOffset::CheckDataVorne] = Tick(form.DataVorne);
    record.Bytes[SettingsOffset::CheckMemoryVorne] = Tick(form.MemoryVorne);
    PutSettingsFlags(record, form.Link == LinkWay::Serial, form.Family == UpsFamily::Kazur);
    PutSettingsText(record, SettingsOffset::BaseName, BaseNameWidth, form.Name);
    PutSettingsText(record, SettingsOffset::IpAddress, IpAddressWidth, form.IpAddressText);
    PutSettingsText(record, SettingsOffset::IpPort, IpPortWidth, form.IpPortText);
}

FormState OpenDownloadForm() {
    const bool loaded = LoadSettings() == 1;
    return NewFormState(Settings, loaded, DefaultBaseName());
}

int CloseDownloadForm(const FormState& form) {
    StoreFormState(form, Settings);
    return SaveSettings();  // a failure to store is not shown: the next run starts from the defaults
}

}  // namespace ondravel
