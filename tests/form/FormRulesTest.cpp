// The download dialog's enabling rules and handlers, on the form's state alone.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "form/DialogTexts.h"
#include "form/DownloadForm.h"
#include "form/FormSettings.h"
#include "session/DownloadProcedures.h"

namespace ondravel {

namespace {

// The trailing slash belongs to the folder part. A family switch keeps the text up to it and
// replaces what follows, so the tests can build expected names by plain joining.
const std::string Folder = "/data/Tavimo/";
const std::string DefaultName = Folder + "(SN)_[date]_[time]";

// A settings record: zero but for the given fields.
SettingsRecord Record(std::initializer_list<std::pair<int, std::string>> fields) {
    // Starting from zero matters because the texts are copied without a terminator; the zero bytes
    // behind them end the text. The offsets used in this file are 0 for the port selection, 1 for
    // the speed, 8 for the address, 40 for the network port and 302 for the other port.
    SettingsRecord record = {};
    for (const auto& field : fields) {
        for (size_t i = 0; i < field.second.size(); ++i) {
            record.Bytes[static_cast<size_t>(field.first) + i] = static_cast<uint8_t>(field.second[i]);
        }
    }
    return record;
}

// A first run: no settings file, so the record is all zero and was not loaded.
FormState FirstRun() {
    // The second argument says whether the settings were loaded. The record is passed separately,
    // and the rules work from its bytes in either case.
    return NewFormState(SettingsRecord{}, false, DefaultName);
}

// Gives the text of the selected item, or "" when nothing is selected (-1) or the index lies
// outside the list. Tests can then compare item texts instead of bare indexes.
std::string SelectedItem(const FormState& form, Control list, const std::vector<std::string>& items) {
    const int index = SelectionOf(form, list);
    return index >= 0 && index < static_cast<int>(items.size()) ? items[static_cast<size_t>(index)] : "";
}

const std::vector<Control> KazurTicks = {Control::CheckBoxEvent, Control::CheckBoxData,
                                         Control::CheckBoxConfig};
const std::vector<Control> VorneTicks = {Control::CheckBoxDataVorne, Control::CheckBoxMemoryVorne};
// The controls that start disabled and that BtnAdvancedClick enables together.
// AdvancedOpensTheNetworkAndVorneChoices checks them before and after the click.
const std::vector<Control> OpenedByAdvanced = {
    Control::RadioButtonNetwork, Control::LabelIpAddress,    Control::LabelIpPort,
    Control::EditIpAddress,      Control::EditPort,          Control::LabelAdvice,
    Control::RadioButtonVORNE,   Control::CheckBoxDataVorne, Control::CheckBoxMemoryVorne};

}  // namespace

TEST(FormRulesTest, FirstRunWithoutSettings) {
    const FormState form = FirstRun();
    EXPECT_EQ(DialogTitle(), "Ondravel - Version 3.0.1");
    EXPECT_EQ(TextOf(form, Control::Dialog), "Ondravel - Version 3.0.1");
    // Nine items, numbered 0 to 8, so "OTHER PORT..." has index 8. The settings record stores that
    // index, which makes the order of the items part of the file format.
    EXPECT_EQ(SerialPortItems(), (std::vector<std::string>{"COM1", "COM2", "COM3", "COM4", "COM5", "COM6",
                                                           "COM7", "COM8", "OTHER PORT..."}));
    EXPECT_EQ(BaudrateItems(), (std::vector<std::string>{"19200", "115200"}));

    EXPECT_EQ(SelectionOf(form, Control::ComboBoxSerial), 0);
    EXPECT_TRUE(IsEnabled(form, Control::ComboBoxSerial));
    EXPECT_FALSE(IsShown(form, Control::EditOtherPort));
    // The all-zero record selects "19200" over the "115200" chosen while the dialog was built.
    EXPECT_EQ(SelectionOf(form, Control::ComboBoxBaudrate), 0);
    EXPECT_FALSE(IsEnabled(form, Control::ComboBoxBaudrate));
    EXPECT_FALSE(IsChecked(form, Control::CheckBoxMaxSpeed));

    // The dialog opens with the serial link and the KAZUR family. The opposite radio buttons are
    // disabled until Advanced is clicked.
    EXPECT_TRUE(IsChecked(form, Control::RadioButtonSerial));
    EXPECT_FALSE(IsChecked(form, Control::RadioButtonNetwork));
    EXPECT_FALSE(IsEnabled(form, Control::RadioButtonNetwork));
    EXPECT_TRUE(IsChecked(form, Control::RadioButtonKAZUR));
    EXPECT_FALSE(IsChecked(form, Control::RadioButtonVORNE));
    EXPECT_FALSE(IsEnabled(form, Control::RadioButtonVORNE));
    for (Control edit : {Control::EditIpAddress, Control::EditPort}) {
        SCOPED_TRACE(ControlName(edit));
        EXPECT_EQ(TextOf(form, edit), "");
        EXPECT_FALSE(IsEnabled(form, edit));
    }
    for (Control tick : KazurTicks) {
        EXPECT_TRUE(IsChecked(form, tick)) << ControlName(tick);
    }
    // Ticked yet disabled: configuration data belongs to a KAZUR download, and the user cannot
    // take it out.
    EXPECT_FALSE(IsEnabled(form, Control::CheckBoxConfig));
    for (Control tick : VorneTicks) {
        EXPECT_FALSE(IsChecked(form, tick)) << ControlName(tick);
        EXPECT_FALSE(IsEnabled(form, tick)) << ControlName(tick);
    }
    EXPECT_EQ(TextOf(form, Control::EditEvent), DefaultName);
    EXPECT_TRUE(MayClose(form));
}

// Bytes 0 and 1 are used as list indexes. 255 is the byte form of -1, no selection. The lists have
// nine and two items, so 9 and 2 are the first values past their ends and also leave nothing
// selected.
TEST(FormRulesTest, StoredPortAndSpeedAreSelected) {
    struct Case {
        const char* name;
        std::string port;
        std::string speed;
        bool loaded;
        std::string portItem;  // "" for no selection
        std::string speedItem;
    } cases[] = {
        {"COM3 at 115200", "\x02", "\x01", true, "COM3", "115200"},
        // The rules read the record whatever LoadSettings returned.
        {"not loaded", "\x02", "\x01", false, "COM3", "115200"},
        {"no selection stored (255)", "\xFF", "\xFF", true, "", ""},
        {"just past the lists", "\x09", "\x02", true, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FormState form = NewFormState(Record({{0, c.port}, {1, c.speed}}), c.loaded, DefaultName);
        EXPECT_EQ(SelectedItem(form, Control::ComboBoxSerial, SerialPortItems()), c.portItem);
        EXPECT_EQ(SelectedItem(form, Control::ComboBoxBaudrate, BaudrateItems()), c.speedItem);
        // The other-port edit depends on index 8 alone; a stored value past the list does not
        // bring it up.
        EXPECT_FALSE(IsShown(form, Control::EditOtherPort));
    }
}

TEST(FormRulesTest, StoredOtherPortIsShownAndFilled) {
    // Index 8 makes the edit visible, and the text at offset 302 fills it. Both are needed for a
    // port outside COM1 to COM8 to come back.
    const FormState form = NewFormState(Record({{0, "\x08"}, {302, "/dev/ttyUSB0"}}), true, DefaultName);
    EXPECT_EQ(SelectionOf(form, Control::ComboBoxSerial), 8);
    EXPECT_TRUE(IsShown(form, Control::EditOtherPort));
    EXPECT_EQ(TextOf(form, Control::EditOtherPort), "/dev/ttyUSB0");
}

TEST(FormRulesTest, PickingOtherPortShowsItsEditAndGivesItTheFocus) {
    FormState form = FirstRun();
    // The result tells the view whether to move the focus into the other-port edit: true for index
    // 8, false for a listed port, which also hides the edit.
    EXPECT_TRUE(ComboBoxSerialChange(form, OtherPortIndex));
    EXPECT_TRUE(IsShown(form, Control::EditOtherPort));
    PutText(form, Control::EditOtherPort, "/dev/ttyUSB0");
    EXPECT_FALSE(ComboBoxSerialChange(form, 0));
    EXPECT_FALSE(IsShown(form, Control::EditOtherPort));
    EXPECT_EQ(SelectedItem(form, Control::ComboBoxSerial, SerialPortItems()), "COM1");
}

TEST(FormRulesTest, EverySwitchResetsTheTicks) {
    FormState form = FirstRun();
    // This unticked box is the probe for the rest of the test. As long as it stays unticked, no
    // switch handler has run, because a handler would tick it again.
    PutChecked(form, Control::CheckBoxEvent, false);
    EXPECT_FALSE(IsChecked(form, Control::CheckBoxEvent));
    // A click on the radio button that is already set runs no handler.
    EXPECT_FALSE(ClickRadio(form, Control::RadioButtonSerial));
    EXPECT_FALSE(ClickRadio(form, Control::RadioButtonKAZUR));
    EXPECT_TRUE(IsChecked(form, Control::RadioButtonSerial));
    EXPECT_FALSE(IsChecked(form, Control::CheckBoxEvent));
    // Nor does a click on one that is not enabled yet.
    EXPECT_FALSE(ClickRadio(form, Control::RadioButtonNetwork));
    EXPECT_FALSE(ClickRadio(form, Control::RadioButtonVORNE));
    EXPECT_TRUE(IsChecked(form, Control::RadioButtonSerial));

    BtnAdvancedClick(form);
    // ClickRadio returns true when it made a switch. Changing the link resets the ticks as well,
    // even though they belong to the family.
    EXPECT_TRUE(ClickRadio(form, Control::RadioButtonNetwork));
    EXPECT_FALSE(IsChecked(form, Control::RadioButtonSerial));
    EXPECT_TRUE(IsChecked(form, Control::CheckBoxEvent));

    // The two pairs are independent: choosing VORNE leaves Network set. The ticks change sides,
    // with the KAZUR ones cleared and the VORNE ones set and enabled.
    EXPECT_TRUE(ClickRadio(form, Control::RadioButtonVORNE));
    EXPECT_FALSE(IsChecked(form, Control::RadioButtonKAZUR));
    EXPECT_TRUE(IsChecked(form, Control::RadioButtonNetwork));
    for (Control tick : KazurTicks) {
        EXPECT_FALSE(IsChecked(form, tick)) << ControlName(tick);
    }
    for (Control tick : VorneTicks) {
        EXPECT_TRUE(IsChecked(form, tick) && IsEnabled(form, tick)) << ControlName(tick);
    }
    // The same probe from the VORNE side. Going back to Serial ticks this box again, while the
    // KAZUR boxes stay clear because the family has not changed.
    PutChecked(form, Control::CheckBoxMemoryVorne, false);
    EXPECT_TRUE(ClickRadio(form, Control::RadioButtonSerial));
    EXPECT_TRUE(IsChecked(form, Control::CheckBoxMemoryVorne));
    EXPECT_FALSE(IsChecked(form, Control::CheckBoxEvent));
}

TEST(FormRulesTest, SwitchingBackBringsTheStoredValuesNotTheLastOnes) {
    // The stored values are port index 2 (COM3) and speed index 0 (19200). The literal "\x00" ends
    // at once as a C string, so Record copies nothing for it and byte 1 keeps its zero.
    FormState form = NewFormState(Record({{0, "\x02"}, {1, "\x00"}}), true, DefaultName);
    ComboBoxSerialChange(form, 3);
    EXPECT_EQ(SelectedItem(form, Control::ComboBoxSerial, SerialPortItems()), "COM4");
    CheckBoxMaxSpeedClick(form, true);
    EXPECT_TRUE(IsEnabled(form, Control::ComboBoxBaudrate));
    // The user's choices, COM4 and 115200, now differ from the stored ones, so the checks after
    // the return to Serial can tell which of the two came back.
    PutSelection(form, Control::ComboBoxBaudrate, 1);

    BtnAdvancedClick(form);
    ClickRadio(form, Control::RadioButtonNetwork);
    EXPECT_FALSE(IsEnabled(form, Control::ComboBoxSerial));
    // Network mode clears both selections instead of just disabling the lists. Closing in this
    // mode therefore stores "no selection", as FormSettingsTest shows.
    EXPECT_EQ(SelectionOf(form, Control::ComboBoxSerial), -1);
    EXPECT_EQ(SelectionOf(form, Control::ComboBoxBaudrate), -1);
    EXPECT_FALSE(IsEnabled(form, Control::ComboBoxBaudrate));
    EXPECT_FALSE(IsEnabled(form, Control::CheckBoxMaxSpeed));
    EXPECT_FALSE(IsEnabled(form, Control::LabelPort));
    // The network port is set to its default and its edit is disabled, while the address stays
    // open for typing. Another click on Advanced is needed to change the port.
    EXPECT_EQ(TextOf(form, Control::EditPort), "34000");
    EXPECT_FALSE(IsEnabled(form, Control::EditPort));
    EXPECT_TRUE(IsEnabled(form, Control::EditIpAddress));

    ClickRadio(form, Control::RadioButtonSerial);
    EXPECT_EQ(SelectedItem(form, Control::ComboBoxSerial, SerialPortItems()), "COM3");
    EXPECT_EQ(SelectedItem(form, Control::ComboBoxBaudrate, BaudrateItems()), "19200");
    // The speed list follows the "Maximum speed" box, which the link switches leave ticked. On
    // return the list is enabled, though its selection is the stored 19200 again.
    EXPECT_TRUE(IsEnabled(form, Control::ComboBoxBaudrate));  // "Maximum speed" is still ticked
    EXPECT_EQ(TextOf(form, Control::EditPort), "");
    EXPECT_FALSE(IsEnabled(form, Control::LabelIpAddress));
}

TEST(FormRulesTest, NetworkBringsBackTheStoredAddressNotTheTypedOne) {
    // Both network texts are stored, but they are treated differently: the address returns with
    // the switch to Network, while the stored port 4001 gives way to the default 34000.
    FormState form = NewFormState(Record({{8, "10.1.2.3"}, {40, "4001"}}), true, DefaultName);
    EXPECT_EQ(TextOf(form, Control::EditIpAddress), "");  // serial mode empties the restored texts
    EXPECT_EQ(TextOf(form, Control::EditPort), "");
    BtnAdvancedClick(form);
    ClickRadio(form, Control::RadioButtonNetwork);
    EXPECT_EQ(TextOf(form, Control::EditIpAddress), "10.1.2.3");
    EXPECT_EQ(TextOf(form, Control::EditPort), "34000");
    PutText(form, Control::EditIpAddress, "10.9.9.9");
    ClickRadio(form, Control::RadioButtonSerial);
    ClickRadio(form, Control::RadioButtonNetwork);
    EXPECT_EQ(TextOf(form, Control::EditIpAddress), "10.1.2.3");
}

TEST(FormRulesTest, MaximumSpeedEnablesTheSpeedList) {
    FormState form = FirstRun();
    CheckBoxMaxSpeedClick(form, true);
    EXPECT_TRUE(IsEnabled(form, Control::ComboBoxBaudrate));
    CheckBoxMaxSpeedClick(form, false);
    EXPECT_FALSE(IsEnabled(form, Control::ComboBoxBaudrate));
}

// Advanced changes what is enabled and leaves the choices alone. What it opened is not fixed for
// good: the link handlers set the states of their own fields again, while the two radio buttons
// stay enabled.
TEST(FormRulesTest, AdvancedOpensTheNetworkAndVorneChoices) {
    FormState form = FirstRun();
    for (Control control : OpenedByAdvanced) {
        EXPECT_FALSE(IsEnabled(form, control)) << ControlName(control);
    }
    BtnAdvancedClick(form);
    for (Control control : OpenedByAdvanced) {
        EXPECT_TRUE(IsEnabled(form, control)) << ControlName(control);
    }
    EXPECT_TRUE(IsChecked(form, Control::RadioButtonSerial));  // nothing else changes
    EXPECT_TRUE(IsChecked(form, Control::CheckBoxEvent));
    EXPECT_TRUE(IsEnabled(form, Control::ComboBoxSerial));
    // The next switch disables the port edit again; the rest stays open.
    ClickRadio(form, Control::RadioButtonNetwork);
    EXPECT_FALSE(IsEnabled(form, Control::EditPort));
    EXPECT_TRUE(IsEnabled(form, Control::RadioButtonVORNE));
    ClickRadio(form, Control::RadioButtonSerial);
    EXPECT_FALSE(IsEnabled(form, Control::EditIpAddress));
    EXPECT_TRUE(IsEnabled(form, Control::RadioButtonNetwork));
}

TEST(FormRulesTest, FamilySwitchRewritesTheFilePartOnly) {
    FormState form = FirstRun();
    BtnAdvancedClick(form);
    ClickRadio(form, Control::RadioButtonVORNE);
    // The folder is kept and the part after it becomes the new family's template, (SN) for KAZUR
    // and (QTV) for VORNE.
    EXPECT_EQ(TextOf(form, Control::EditEvent), Folder + "(QTV)_[date]_[time]");
    ClickRadio(form, Control::RadioButtonKAZUR);
    EXPECT_EQ(TextOf(form, Control::EditEvent), Folder + "(SN)_[date]_[time]");
    // A name typed by the user gets no special treatment: "report" behind a folder is replaced by
    // the template too. Code that needs a name of its own has to put it in after the family
    // switch.
    PutText(form, Control::EditEvent, Folder + "report");
    ClickRadio(form, Control::RadioButtonVORNE);
    EXPECT_EQ(TextOf(form, Control::EditEvent), Folder + "(QTV)_[date]_[time]");
    PutText(form, Control::EditEvent, "report");  // no folder: left as it is
    ClickRadio(form, Control::RadioButtonKAZUR);
    EXPECT_EQ(TextOf(form, Control::EditEvent), "report");
}

TEST(FormRulesTest, FileButtonOffersTheFamilysTemplate) {
    FormState form = FirstRun();
    // The handler opens no dialog itself. It returns the title and the suggested name for the view
    // to use, and EventFileChosen takes the answer back. The suggested name comes without the
    // folder.
    EventFileRequest request = BtnEventClick(form);
    EXPECT_EQ(request.Title, "Open Kazur History Event");
    EXPECT_EQ(request.FileName, "(SN)_[date]_[time]");
    BtnAdvancedClick(form);
    ClickRadio(form, Control::RadioButtonVORNE);
    request = BtnEventClick(form);
    EXPECT_EQ(request.FileName, "(QTV)_[date]_[time]");
    // The chosen path replaces the whole text as given, with no folder or template added.
    EventFileChosen(form, "/somewhere/chosen");
    EXPECT_EQ(TextOf(form, Control::EditEvent), "/somewhere/chosen");
}

TEST(FormRulesTest, ALockedFormTakesNoInputAndMayNotClose) {
    FormState form = FirstRun();
    // Advanced goes first so that many controls are enabled by their own state; otherwise the loop
    // below would say little about the lock.
    BtnAdvancedClick(form);
    form.Locked = true;
    for (int i = 1; i < ControlCount; ++i) {
        EXPECT_FALSE(IsEnabled(form, ControlAt(i))) << ControlName(ControlAt(i));
    }
    // The dialog itself stays enabled under the lock, and just its controls are held back. Closing
    // is refused separately, through MayClose.
    EXPECT_TRUE(IsEnabled(form, Control::Dialog));
    // ClickRadio checks IsEnabled, so the lock stops a switch without a rule of its own.
    EXPECT_FALSE(ClickRadio(form, Control::RadioButtonNetwork));
    EXPECT_TRUE(IsChecked(form, Control::RadioButtonSerial));
    EXPECT_FALSE(MayClose(form));
    // Unlocked, the controls' own states are back.
    form.Locked = false;
    EXPECT_TRUE(IsEnabled(form, Control::RadioButtonNetwork));
    EXPECT_FALSE(IsEnabled(form, Control::CheckBoxConfig));
}

TEST(FormRulesTest, CaptionsAreTheDesignsAndEditsShowTheState) {
    FormState form = FirstRun();
    EXPECT_EQ(TextOf(form, Control::RadioButtonSerial), "Serial");
    EXPECT_EQ(TextOf(form, Control::GroupBoxPrtkCode), " PRTK Code ");
    EXPECT_EQ(TextOf(form, Control::LabelIpAddress), "Ip Address ");
    EXPECT_EQ(TextOf(form, Control::BtnEvent), "");
    ComboBoxSerialChange(form, OtherPortIndex);
    PutText(form, Control::EditOtherPort, "12");
    EXPECT_EQ(TextOf(form, Control::EditOtherPort), "12");
    // Input for a control that holds none is ignored.
    PutText(form, Control::LabelPort, "x");
    // A radio button does not take PutChecked, since that would skip the switch handler and could
    // leave a pair with two buttons set. ClickRadio is the way to change one.
    PutChecked(form, Control::RadioButtonVORNE, true);
    PutSelection(form, Control::EditPort, 3);
    EXPECT_EQ(TextOf(form, Control::LabelPort), "Port");
    EXPECT_TRUE(IsChecked(form, Control::RadioButtonKAZUR));
    // For a control that is not a list, SelectionOf answers -1, the same as for a list with
    // nothing selected.
    EXPECT_EQ(SelectionOf(form, Control::EditPort), -1);
}

TEST(FormRulesTest, ChoicesAreWhatTheDialogShows) {
    FormState form = FirstRun();
    BtnAdvancedClick(form);
    ComboBoxSerialChange(form, OtherPortIndex);
    PutText(form, Control::EditOtherPort, "/dev/ttyUSB1");
    CheckBoxMaxSpeedClick(form, true);
    PutSelection(form, Control::ComboBoxBaudrate, 1);
    PutText(form, Control::EditIpAddress, "10.0.0.9");
    PutText(form, Control::EditPort, "4001");
    PutChecked(form, Control::CheckBoxData, false);
    const DownloadRequest request = RequestFromForm(form);
    EXPECT_EQ(request.Family, UpsFamily::Kazur);
    EXPECT_EQ(request.Link.Way, LinkWay::Serial);
    EXPECT_EQ(request.Link.Text, "/dev/ttyUSB1");
    EXPECT_EQ(request.Link.BaudrateIndex, 1);
    EXPECT_TRUE(request.Link.MaxSpeed);
    EXPECT_EQ(request.Link.Host, "10.0.0.9");
    EXPECT_EQ(request.Link.PortText, "4001");
    const DownloadChoices& choices = request.Records;
    EXPECT_TRUE(choices.Event);
    EXPECT_FALSE(choices.Data);
    EXPECT_TRUE(choices.Config);
    EXPECT_FALSE(choices.DataVorne);
    EXPECT_FALSE(choices.MemoryVorne);
}

TEST(FormRulesTest, ProcedureFollowsLinkThenFamily) {
    struct Case {
        bool network;
        bool kazur;
        DownloadProcedure procedure;
        const char* name;
    } cases[] = {
        {true, true, &DownloadKazurNetwork, "DownloadKazurNetwork"},
        {true, false, &DownloadVorneNetwork, "DownloadVorneNetwork"},
        {false, true, &DownloadKazurSerial, "DownloadKazurSerial"},
        {false, false, &DownloadVorneSerial, "DownloadVorneSerial"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const UpsFamily family = c.kazur ? UpsFamily::Kazur : UpsFamily::Vorne;
        const LinkWay way = c.network ? LinkWay::Network : LinkWay::Serial;
        EXPECT_TRUE(ProcedureFor(family, way) == c.procedure);
        EXPECT_STREQ(ProcedureName(family, way), c.name);
    }
}

}  // namespace ondravel
