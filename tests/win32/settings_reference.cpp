// The Linux program's side of the window program's settings check: opens the download form as the Qt
// dialog does (the settings read from the data folder), applies the user's actions given as arguments,
// in the test driver's words, and closes it as Cancel does, so that "config.bin" is written by the
// Linux build's settings code for the same choices as the Windows program's.
//
//   settings_reference [click NAME | select NAME INDEX | text NAME TEXT]...
// The data folder is the usual one: $ONDRAVEL_COMMON_DATA/Tavimo/.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/AppGlobals.h"
#include "base/Folders.h"
#include "form/DownloadForm.h"
#include "form/FormControls.h"
#include "form/FormSettings.h"

using namespace ondravel;

namespace {

bool ControlNamed(const std::string& name, Control* control) {
    for (int index = 0; index < ControlCount; ++index) {
        if (name == ControlName(ControlAt(index))) {
            *control = ControlAt(index);
            return true;
        }
    }
    std::fprintf(stderr, "no control %s\n", name.c_str());
    return false;
}

// A click as the dialog hands it to the form.
void Click(FormState& form, Control control) {
    switch (KindOf(control)) {
        case ControlKind::RadioButton:
            ClickRadio(form, control);
            return;
        case ControlKind::CheckBox:
            if (control == Control::CheckBoxMaxSpeed) {
                CheckBoxMaxSpeedClick(form, !IsChecked(form, control));
            } else {
                PutChecked(form, control, !IsChecked(form, control));
            }
            return;
        default:
            if (control == Control::BtnAdvanced) {
                BtnAdvancedClick(form);
            }
            return;
    }
}

}  // namespace

int main(int argc, char** argv) {
    InitProgramFolder();
    InitCommonDataFolder();
    FormState form = OpenDownloadForm();
    for (int at = 1; at + 1 < argc;) {
        const std::string command = argv[at++];
        Control control = Control::Dialog;
        if (!ControlNamed(argv[at++], &control)) {
            return 2;
        }
        if (command == "click") {
            Click(form, control);
        } else if (command == "select" && at < argc) {
            const int index = std::atoi(argv[at++]);
            PutSelection(form, control, index);
            if (control == Control::ComboBoxSerial) {
                ComboBoxSerialChange(form, index);
            }
        } else if (command == "text" && at < argc) {
            PutText(form, control, argv[at++]);
        } else {
            std::fprintf(stderr, "unknown command %s\n", command.c_str());
            return 2;
        }
    }
    return CloseDownloadForm(form) == 1 ? 0 : 1;
}
