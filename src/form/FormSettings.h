#pragma once
// The dialog's state and the settings record "config.bin": the record read into a new form when the
// dialog is made, and the form written into the record when it closes.

#include <string>

#include "form/DownloadForm.h"
#include "form/SettingsFile.h"

namespace ondravel {

// A new dialog: serial link, KAZUR, COM1, "115200", Event and Data ticked; then, when `loaded` (a whole
// record was read), the record's port, speed and texts; then UpdateControlStates; the name `name`.
// The record's choices are the form's stored ones whether it was loaded or not (all zero when not).
FormState NewFormState(const SettingsRecord& record, bool loaded, const std::string& name);

// What closing writes into the record: port and speed selections (255 for none), the other-port text
// (only for "OTHER PORT..."), the five ticks, the link and family bits (the other bits of that byte
// kept), the name, the address and the port texts.
void StoreFormState(const FormState& form, SettingsRecord& record);

// The dialog as it opens: LoadSettings into the process's record, the default base name.
FormState OpenDownloadForm();
// The dialog as it closes, in every way: StoreFormState into the process's record and SaveSettings.
// Returns SaveSettings' result, which no view shows.
int CloseDownloadForm(const FormState& form);

}  // namespace ondravel
