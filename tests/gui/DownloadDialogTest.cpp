// The download dialog's design, its enabling rules, its settings and the checks made by Ok.

#include <QFileDialog>
#include <QGroupBox>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include "DialogHarness.h"
#include "QtTestRegistry.h"
#include "kazur/KazurDownload.h"
#include "gui/DialogProgress.h"
#include "vorne/VorneDownload.h"

namespace {

// A settings file: 318 bytes, zero but for the given fields.
std::string ConfigBytes(std::initializer_list<std::pair<int, std::string>> fields) {
    std::string bytes(318, '\0');
    for (const auto& field : fields) {
        bytes.replace(static_cast<size_t>(field.first), field.second.size(), field.second);
    }
    return bytes;
}

// Returns the raw bytes of a field with its trailing zeros, which is why expected texts go through
// Padded before they are compared.
std::string Field(const std::string& config, int offset, int width) {
    return config.substr(static_cast<size_t>(offset), static_cast<size_t>(width));
}

std::string Padded(const std::string& text, int width) {
    // The text must not be longer than the width: the subtraction is unsigned and would wrap round
    // to a huge count. "34000" padded to 12 gets seven zero bytes.
    return text + std::string(static_cast<size_t>(width) - text.size(), '\0');
}

QStringList Items(QComboBox* combo) {
    QStringList items;
    for (int i = 0; i < combo->count(); ++i) {
        items.append(combo->itemText(i));
    }
    return items;
}

}  // namespace

// Each test works on its own harness, which holds the dialog, a temporary data folder and the
// record of the message boxes shown. Settings are read when the dialog opens and written when it
// closes, so a test places a settings file before calling Open(), and looks at the stored bytes
// after a close.
class DownloadDialogTest : public QObject {
    Q_OBJECT

    std::unique_ptr<DialogHarness> h;

  private slots:
    // The dialog opens here without a settings file. Tests that need stored values place a file
    // and open it again.
    void init() {
        h = std::make_unique<DialogHarness>();
        h->Open();
    }
    // Destroying the harness ends the dialog and its folder, so that no settings pass from one
    // test to the next.
    void cleanup() { h.reset(); }

    void firstRunWithoutSettings() {
        TFormDownload* dialog = h->dialog.get();
        QCOMPARE(dialog->windowTitle(), QString("Ondravel - Version 3.0.1"));
        QCOMPARE(dialog->size(), QSize(492, 504));
        // The dialog cannot be resized, which fits the missing maximize button checked next.
        QCOMPARE(dialog->minimumSize(), dialog->maximumSize());
        QVERIFY(!dialog->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
        QVERIFY(dialog->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));

        QCOMPARE(Items(h->Combo("ComboBoxSerial")), QStringList({"COM1", "COM2", "COM3", "COM4", "COM5",
                                                                 "COM6", "COM7", "COM8", "OTHER PORT..."}));
        QCOMPARE(h->Combo("ComboBoxSerial")->currentIndex(), 0);
        QVERIFY(h->Combo("ComboBoxSerial")->isEnabled());
        QVERIFY(h->Edit("EditOtherPort")->isHidden());
        QCOMPARE(Items(h->Combo("ComboBoxBaudrate")), QStringList({"19200", "115200"}));
        // The all-zero record selects "19200" over the "115200" chosen while the dialog was built.
        QCOMPARE(h->Combo("ComboBoxBaudrate")->currentIndex(), 0);
        QVERIFY(!h->Combo("ComboBoxBaudrate")->isEnabled());
        QVERIFY(!h->Check("CheckBoxMaxSpeed")->isChecked());

        QVERIFY(h->Radio("RadioButtonSerial")->isChecked());
        QVERIFY(!h->Radio("RadioButtonNetwork")->isChecked());
        QVERIFY(!h->Radio("RadioButtonNetwork")->isEnabled());
        QVERIFY(h->Radio("RadioButtonKAZUR")->isChecked());
        QVERIFY(!h->Radio("RadioButtonVORNE")->isChecked());
        QVERIFY(!h->Radio("RadioButtonVORNE")->isEnabled());
        for (const char* name : {"EditIpAddress", "EditPort"}) {
            QVERIFY2(h->Edit(name)->text().isEmpty() && !h->Edit(name)->isEnabled(), name);
        }
        for (const char* name : {"CheckBoxEvent", "CheckBoxData", "CheckBoxConfig"}) {
            QVERIFY2(h->Check(name)->isChecked(), name);
        }
        // Ticked but disabled: in the KAZUR family the user cannot leave the configuration out.
        QVERIFY(!h->Check("CheckBoxConfig")->isEnabled());
        for (const char* name : {"CheckBoxDataVorne", "CheckBoxMemoryVorne"}) {
            QVERIFY2(!h->Check(name)->isChecked() && !h->Check(name)->isEnabled(), name);
        }
        QCOMPARE(h->Edit("EditEvent")->text(),
                 QString::fromStdString(h->data.Path() + "/Tavimo/(SN)_[date]_[time]"));
        QVERIFY(h->Edit("EditEvent")->isReadOnly());
        // Being the default button is what lets Enter press Ok.
        QVERIFY(h->Button("BtnOk")->isDefault());
        QVERIFY(FormProgress == nullptr);
    }

    void controlsSitAtTheirPlacesWithTheirCaptions() {
        // Each geometry is relative to the named parent. A null caption means that none is
        // compared, while "" demands an empty one, as for BtnEvent.
        struct Place {
            const char* name;
            const char* parent;
            QRect geometry;
            const char* caption;
        } places[] = {
            {"GroupBoxFileName", "TFormDownload", {8, 8, 476, 57}, " File name "},
            {"BtnEvent", "GroupBoxFileName", {16, 21, 75, 25}, ""},
            {"EditEvent", "GroupBoxFileName", {97, 23, 368, 21}, nullptr},
            {"GroupBoxDownloadType", "TFormDownload", {8, 67, 476, 193}, " Download type "},
            {"PanelSerial", "GroupBoxDownloadType", {8, 20, 460, 77}, nullptr},
            {"ImageSerial", "PanelSerial", {16, 24, 32, 32}, nullptr},
            {"RadioButtonSerial", "PanelSerial", {58, 33, 60, 17}, "Serial"},
            // The port list, the other-port edit under it and the configuration box are a little wider
            // than Tahoma alone would need, so that their texts also fit at a font of Arial's widths.
            {"ComboBoxSerial", "PanelSerial", {172, 18, 109, 21}, nullptr},
            {"EditOtherPort", "PanelSerial", {172, 49, 109, 21}, nullptr},
            {"PanelSpeed", "PanelSerial", {283, 18, 169, 52}, nullptr},
            {"CheckBoxMaxSpeed", "PanelSpeed", {11, 6, 146, 17}, "Maximum speed"},
            {"ComboBoxBaudrate", "PanelSpeed", {62, 26, 101, 21}, nullptr},
            {"PanelNetwork", "GroupBoxDownloadType", {8, 106, 460, 77}, nullptr},
            {"ImageNetwork", "PanelNetwork", {16, 24, 32, 32}, nullptr},
            {"RadioButtonNetwork", "PanelNetwork", {58, 33, 71, 17}, "Network"},
            {"EditIpAddress", "PanelNetwork", {205, 15, 121, 21}, nullptr},
            {"EditPort", "PanelNetwork", {205, 47, 121, 21}, nullptr},
            {"LabelAdvice",
             "PanelNetwork",
             {348, 13, 101, 57},
             "This function requires Serial Network Tunneling on the Linkar"},
            {"GroupBoxPrtkCode", "TFormDownload", {8, 262, 476, 208}, " PRTK Code "},
            {"PanelKazur", "GroupBoxPrtkCode", {8, 20, 460, 99}, nullptr},
            {"RadioButtonKAZUR", "PanelKazur", {16, 40, 102, 17}, "KAZUR"},
            {"CheckBoxEvent", "PanelKazur", {130, 12, 177, 17}, "Historical event (.khe / .vhe)"},
            {"CheckBoxData", "PanelKazur", {130, 42, 169, 17}, "Historical data (.khd / .vhd)"},
            {"CheckBoxConfig", "PanelKazur", {130, 72, 177, 17}, "Configuration data (.kcf / .vcd)"},
            {"PanelVorne", "GroupBoxPrtkCode", {8, 129, 460, 69}, nullptr},
            {"RadioButtonVORNE", "PanelVorne", {16, 26, 78, 17}, "VORNE"},
            {"CheckBoxDataVorne", "PanelVorne", {130, 12, 169, 17}, "Historical data (.his)"},
            {"CheckBoxMemoryVorne", "PanelVorne", {130, 42, 177, 17}, "Internal memory (.ram)"},
            {"BtnAdvanced", "TFormDownload", {8, 475, 82, 25}, "Advanced"},
            {"BtnOk", "TFormDownload", {314, 475, 82, 25}, "Ok"},
            {"BtnCancel", "TFormDownload", {402, 475, 82, 25}, "Cancel"},
        };
        for (const Place& place : places) {
            QWidget* widget = h->Get<QWidget>(place.name);
            QVERIFY2(widget != nullptr, place.name);
            // The parent is checked first, because the same rectangle inside another panel would
            // be a different place on the dialog.
            QCOMPARE(widget->parentWidget()->objectName(), QString(place.parent));
            QVERIFY2(widget->geometry() == place.geometry, place.name);
            if (place.caption == nullptr) {
                continue;
            }
            QString caption;
            // Push buttons, radio buttons and check boxes all derive from QAbstractButton, so one
            // cast serves the three. A widget of none of the tried types leaves the caption empty
            // and fails against a caption that is not.
            if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
                caption = button->text();
            } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
                caption = group->title();
            } else if (auto* label = qobject_cast<QLabel*>(widget)) {
                caption = label->text();
            }
            QCOMPARE(caption, QString(place.caption));
        }
        // Labels sized to their text, at their places.
        QCOMPARE(h->Get<QLabel>("LabelPort")->pos(), QPoint(138, 21));
        QCOMPARE(h->Get<QLabel>("LabelIpAddress")->pos(), QPoint(138, 18));
        QCOMPARE(h->Get<QLabel>("LabelIpPort")->pos(), QPoint(138, 50));
        QCOMPARE(h->Get<QLabel>("LabelIpAddress")->text(), QString("Ip Address "));
        QVERIFY(!h->Get<QLabel>("ImageSerial")->pixmap().isNull());
        QVERIFY(!h->Get<QLabel>("ImageNetwork")->pixmap().isNull());
        for (const char* name : {"BtnEvent", "BtnAdvanced", "BtnOk", "BtnCancel"}) {
            QVERIFY2(!h->Button(name)->icon().isNull(), name);
        }
    }

    void tabOrder() {
        const QStringList expected = {"ComboBoxSerial",    "RadioButtonSerial",
                                      "EditOtherPort",     "CheckBoxMaxSpeed",
                                      "ComboBoxBaudrate",  "EditIpAddress",
                                      "EditPort",          "RadioButtonNetwork",
                                      "CheckBoxEvent",     "CheckBoxConfig",
                                      "CheckBoxData",      "RadioButtonKAZUR",
                                      "CheckBoxDataVorne", "CheckBoxMemoryVorne",
                                      "RadioButtonVORNE",  "BtnOk",
                                      "BtnCancel",         "BtnEvent",
                                      "EditEvent",         "BtnAdvanced"};
        QStringList chain;
        QWidget* first = h->Combo("ComboBoxSerial");
        QWidget* widget = first;
        // The focus chain is a ring through every widget of the window, with panels and labels in
        // it, so names that are not expected are skipped. Unlike pressing Tab, it also passes
        // through disabled and hidden controls, which is how the network controls and the hidden
        // EditOtherPort come to be in the list.
        do {
            if (expected.contains(widget->objectName())) {
                chain.append(widget->objectName());
            }
            widget = widget->nextInFocusChain();
        } while (widget != first && chain.size() < 2 * expected.size());
        QCOMPARE(chain, expected);
    }

    void storedPortAndSpeedAreSelected() {
        // Byte 0 holds the index in the port list and byte 1 the index in the speed list: 2
        // selects the third port, COM3, and 1 the second speed, 115200.
        h->PlaceConfig(ConfigBytes({{0, "\x02"}, {1, "\x01"}}));
        h->Open();
        QCOMPARE(h->Combo("ComboBoxSerial")->currentText(), QString("COM3"));
        QCOMPARE(h->Combo("ComboBoxBaudrate")->currentText(), QString("115200"));
        QVERIFY(h->Edit("EditOtherPort")->isHidden());
    }

    void aShortSettingsFileIsIgnored() {
        // The values are those of the test above, but the record is one byte short. Index 0 in
        // both lists, and not COM3 and 115200, shows that nothing of it was used.
        h->PlaceConfig(ConfigBytes({{0, "\x02"}, {1, "\x01"}}).substr(0, 317));
        h->Open();
        QCOMPARE(h->Combo("ComboBoxSerial")->currentIndex(), 0);
        QCOMPARE(h->Combo("ComboBoxBaudrate")->currentIndex(), 0);
    }

    void otherPortComesBackShownAndFilled() {
        QComboBox* ports = h->Combo("ComboBoxSerial");
        ports->setFocus();
        // Picked with a key, as a user does: setCurrentIndex() would not emit the combo box's
        // activated() signal.
        QTest::keyClick(ports, Qt::Key_End);  // the user picks "OTHER PORT..."
        QCOMPARE(ports->currentIndex(), 8);
        QVERIFY(h->Edit("EditOtherPort")->isVisible());
        QCOMPARE(h->dialog->focusWidget(), h->Edit("EditOtherPort"));  // focus within the window, active or not
        QTest::keyClicks(h->Edit("EditOtherPort"), "/dev/ttyUSB0");
        // Closing writes the settings file and reopening reads it, so the checks below cover both
        // directions.
        h->CloseAndReopen();

        const std::string config = h->Config();
        QCOMPARE(config.size(), size_t(318));
        QCOMPARE(int(uint8_t(config[0])), 8);
        // The other-port text takes the last 16 bytes of the record, 302 to 317. The 12 characters
        // typed are followed by four zeros.
        QCOMPARE(Field(config, 302, 16), Padded("/dev/ttyUSB0", 16));
        QCOMPARE(h->Combo("ComboBoxSerial")->currentIndex(), 8);
        QVERIFY(h->Edit("EditOtherPort")->isVisible());
        QCOMPARE(h->Edit("EditOtherPort")->text(), QString("/dev/ttyUSB0"));

        // Another port stores no other-port text.
        h->Combo("ComboBoxSerial")->setFocus();
        QTest::keyClick(h->Combo("ComboBoxSerial"), Qt::Key_Home);
        QVERIFY(h->Edit("EditOtherPort")->isHidden());
        h->CloseAndReopen();
        QCOMPARE(Field(h->Config(), 302, 16), std::string(16, '\0'));
    }

    // With the network link the serial lists have no selection, and that is stored too. The
    // address is kept in the file but shown again only once the user chooses the network link.
    void networkCloseStoresNoSelectionAndKeepsTheAddress() {
        h->ChooseNetwork("10.1.2.3", "34000");
        h->CloseAndReopen();
        const std::string config = h->Config();
        // Index -1, no selection, stored in a single byte reads back as 255.
        QCOMPARE(int(uint8_t(config[0])), 255);
        QCOMPARE(int(uint8_t(config[1])), 255);
        // The address lies in bytes 8 to 39 and the port directly behind it in 40 to 51.
        QCOMPARE(Field(config, 8, 32), Padded("10.1.2.3", 32));
        QCOMPARE(Field(config, 40, 12), Padded("34000", 12));
        // Of the two low bits, bit 0 is set for a serial link and bit 1 for KAZUR: this close
        // gives 2, while a serial KAZUR close turns 0xFC into 0xFF in
        // closeStoresTicksNameAndKeepsOtherFlagBits. The mask leaves the other six bits out of the
        // comparison.
        QCOMPARE(int(uint8_t(config[7])) & 3, 2);  // network link, KAZUR family

        // The stored link is not restored: the dialog opens on Serial, now with nothing selected
        // in either list.
        QVERIFY(h->Radio("RadioButtonSerial")->isChecked());
        QCOMPARE(h->Combo("ComboBoxSerial")->currentIndex(), -1);
        QCOMPARE(h->Combo("ComboBoxBaudrate")->currentIndex(), -1);
        QVERIFY(h->Edit("EditIpAddress")->text().isEmpty());
        h->Click(h->Button("BtnAdvanced"));
        h->Click(h->Radio("RadioButtonNetwork"));
        // The address was read from the file after all and is filled in by the switch to the
        // network link.
        QCOMPARE(h->Edit("EditIpAddress")->text(), QString("10.1.2.3"));
    }

    void serialCloseStoresAnEmptyAddress() {
        h->PlaceConfig(ConfigBytes({{8, "10.9.9.9"}}));
        h->Open();
        h->CloseAndReopen();
        // With the serial link the address edit is empty, and closing stores it as it stands, so
        // the address from the file is lost.
        QCOMPARE(Field(h->Config(), 8, 32), std::string(32, '\0'));
    }

    void aFullWidthAddressComesBackWhole() {
        // The text fills its field completely and leaves no room for a closing zero. Reading must
        // stop at the field's width, or the port stored from byte 40 on would be appended to the
        // address.
        const QString address = "1234567890.1234567890.1234567890";  // 32 characters
        h->ChooseNetwork(address, "34000");
        h->CloseAndReopen();
        QCOMPARE(Field(h->Config(), 8, 32), address.toStdString());
        h->Click(h->Button("BtnAdvanced"));
        h->Click(h->Radio("RadioButtonNetwork"));
        QCOMPARE(h->Edit("EditIpAddress")->text(), address);
    }

    void closeStoresTicksNameAndKeepsOtherFlagBits() {
        // The low two bits are clear and the upper six set, so that both the setting of the link
        // and family bits and the keeping of the others can be seen.
        h->PlaceConfig(ConfigBytes({{7, "\xFC"}}));
        h->Open();
        h->Click(h->Check("CheckBoxData"));  // unticked by the user
        h->CloseAndReopen();
        const std::string config = h->Config();
        // Bytes 2 to 6 are the ticks and byte 7 the flags. Data, the box unticked here, is the 0
        // in byte 2; Event and Configuration are the two ones, and both VORNE boxes are 0. The
        // placed file had zeros for all of them, so the ticks are not taken from it on opening.
        // The length is passed because the literal contains zero bytes, where a plain C string
        // would end.
        QCOMPARE(Field(config, 2, 6), std::string("\x00\x01\x01\x00\x00\xFF", 6));
        // The name takes bytes 52 to 301, so the folder and template together must fit into 250
        // characters.
        QCOMPARE(Field(config, 52, 250), Padded(h->data.Path() + "/Tavimo/(SN)_[date]_[time]", 250));
    }

    void everyWayOfClosingStoresTheSettings() {
        struct Way {
            const char* name;
            std::function<void(DialogHarness&)> close;
            int result;
        } ways[] = {
            {"Cancel", [](DialogHarness& d) { d.Click(d.Button("BtnCancel")); },
             TFormDownload::ModalResultCancel},
            {"close box", [](DialogHarness& d) { d.dialog->close(); }, 0},
        };
        for (const Way& way : ways) {
            // The file of the previous pass is removed, so that the size checked below proves that
            // this way of closing wrote it.
            std::remove(h->ConfigPath().c_str());
            h->Open();
            way.close(*h);
            QVERIFY2(!h->dialog->isVisible(), way.name);
            QVERIFY2(h->Config().size() == 318, way.name);
            // Cancel sets a result of its own, whereas the close box leaves 0.
            QVERIFY2(h->dialog->result() == way.result, way.name);
        }
    }

    void escapeIsNoWayOfClosing() {
        // Only Enter has a button (Ok); Escape, wherever the focus is, leaves the dialog as it was.
        for (QWidget* focus : std::initializer_list<QWidget*>{h->dialog.get(), h->Button("BtnOk"),
                                                              h->Radio("RadioButtonSerial")}) {
            focus->setFocus();
            QTest::keyClick(focus, Qt::Key_Escape);
            QVERIFY2(h->dialog->isVisible(), qPrintable(focus->objectName()));
        }
        // Closing writes this file and none was placed, so its absence shows that no close was
        // carried out at all.
        QVERIFY(!QFileInfo::exists(QString::fromStdString(h->ConfigPath())));
    }

    void everySwitchResetsTheTicks() {
        h->Click(h->Check("CheckBoxEvent"));
        QVERIFY(!h->Check("CheckBoxEvent")->isChecked());
        // A click on the radio button that is already set runs no handler.
        h->Click(h->Radio("RadioButtonSerial"));
        h->Click(h->Radio("RadioButtonKAZUR"));
        QVERIFY(h->Radio("RadioButtonSerial")->isChecked());
        // The tick removed above is still gone, so the clicks on the buttons already set did not
        // reset anything.
        QVERIFY(!h->Check("CheckBoxEvent")->isChecked());

        h->Click(h->Button("BtnAdvanced"));
        h->Click(h->Radio("RadioButtonNetwork"));
        QVERIFY(!h->Radio("RadioButtonSerial")->isChecked());
        // Changing the link is enough to bring the tick back, although the family stayed the same.
        QVERIFY(h->Check("CheckBoxEvent")->isChecked());

        h->Click(h->Radio("RadioButtonVORNE"));
        QVERIFY(!h->Radio("RadioButtonKAZUR")->isChecked());
        // Link and family are separate groups of radio buttons: choosing VORNE leaves Network set.
        QVERIFY(h->Radio("RadioButtonNetwork")->isChecked());
        for (const char* name : {"CheckBoxEvent", "CheckBoxData", "CheckBoxConfig"}) {
            QVERIFY2(!h->Check(name)->isChecked(), name);
        }
        for (const char* name : {"CheckBoxDataVorne", "CheckBoxMemoryVorne"}) {
            QVERIFY2(h->Check(name)->isChecked() && h->Check(name)->isEnabled(), name);
        }
        // The reverse case: a link switch under VORNE ticks the VORNE boxes again and leaves those
        // of KAZUR empty, so the reset depends on the family in force.
        h->Click(h->Check("CheckBoxMemoryVorne"));
        h->Click(h->Radio("RadioButtonSerial"));
        QVERIFY(h->Check("CheckBoxMemoryVorne")->isChecked());
        QVERIFY(!h->Check("CheckBoxEvent")->isChecked());
    }

    void switchingBackBringsTheStoredValuesNotTheLastOnes() {
        // "\x00" ends at once as a C string, so this field brings no bytes. Byte 1 is zero all the
        // same, from the filling.
        h->PlaceConfig(ConfigBytes({{0, "\x02"}, {1, "\x00"}}));
        h->Open();
        QComboBox* ports = h->Combo("ComboBoxSerial");
        ports->setFocus();
        // Moves from the stored COM3 to COM4, a choice that is not stored, since the dialog is not
        // closed before the switch.
        QTest::keyClick(ports, Qt::Key_Down);
        QCOMPARE(ports->currentText(), QString("COM4"));
        h->Click(h->Check("CheckBoxMaxSpeed"));
        QVERIFY(h->Combo("ComboBoxBaudrate")->isEnabled());
        h->Combo("ComboBoxBaudrate")->setCurrentIndex(1);

        h->Click(h->Button("BtnAdvanced"));
        h->Click(h->Radio("RadioButtonNetwork"));
        QVERIFY(!ports->isEnabled());
        QCOMPARE(ports->currentIndex(), -1);
        QVERIFY(!h->Combo("ComboBoxBaudrate")->isEnabled());
        QVERIFY(!h->Check("CheckBoxMaxSpeed")->isEnabled());
        // The placed record has no port, so this text is a default put in by the switch to the
        // network link.
        QCOMPARE(h->Edit("EditPort")->text(), QString("34000"));
        QVERIFY(!h->Edit("EditPort")->isEnabled());

        h->Click(h->Radio("RadioButtonSerial"));
        // The selection comes from the record read on opening, index 2 and speed index 0, and not
        // from the COM4 and 115200 chosen just before.
        QCOMPARE(ports->currentText(), QString("COM3"));
        QCOMPARE(h->Combo("ComboBoxBaudrate")->currentText(), QString("19200"));
        QVERIFY(h->Combo("ComboBoxBaudrate")->isEnabled());  // "Maximum speed" is still ticked
        QVERIFY(h->Edit("EditPort")->text().isEmpty());
        QVERIFY(!h->Get<QLabel>("LabelIpAddress")->isEnabled());
    }

    void maximumSpeedEnablesTheSpeedList() {
        QCheckBox* maxSpeed = h->Check("CheckBoxMaxSpeed");
        QComboBox* speeds = h->Combo("ComboBoxBaudrate");
        h->Click(maxSpeed);
        QVERIFY(speeds->isEnabled());
        h->Click(maxSpeed);
        QVERIFY(!speeds->isEnabled());
    }

    void advancedOpensTheNetworkAndVorneChoices() {
        const char* opened[] = {"RadioButtonNetwork", "LabelIpAddress",    "LabelIpPort",
                                "EditIpAddress",      "EditPort",          "LabelAdvice",
                                "RadioButtonVORNE",   "CheckBoxDataVorne", "CheckBoxMemoryVorne"};
        // All of them are checked as disabled first, otherwise the check after the click could not
        // tell what Advanced changed.
        for (const char* name : opened) {
            QVERIFY2(!h->Get<QWidget>(name)->isEnabled(), name);
        }
        h->Click(h->Button("BtnAdvanced"));
        for (const char* name : opened) {
            QVERIFY2(h->Get<QWidget>(name)->isEnabled(), name);
        }
        QVERIFY(h->Radio("RadioButtonSerial")->isChecked());  // nothing else changes
        QVERIFY(h->Check("CheckBoxEvent")->isChecked());
        // The next switch disables the port edit again.
        h->Click(h->Radio("RadioButtonNetwork"));
        QVERIFY(!h->Edit("EditPort")->isEnabled());
    }

    void familySwitchRewritesTheFilePartOnly() {
        QLineEdit* name = h->Edit("EditEvent");
        // Ends with the slash, so that the expected names below differ in their file part alone.
        const QString folder = QString::fromStdString(h->data.Path() + "/Tavimo/");
        h->Click(h->Button("BtnAdvanced"));
        h->Click(h->Radio("RadioButtonVORNE"));
        QCOMPARE(name->text(), folder + "(QTV)_[date]_[time]");
        h->Click(h->Radio("RadioButtonKAZUR"));
        QCOMPARE(name->text(), folder + "(SN)_[date]_[time]");
        name->setText(folder + "report");
        h->Click(h->Radio("RadioButtonVORNE"));
        // A name of the user's own is replaced as well, not just the other family's template. Only
        // the folder survives the switch.
        QCOMPARE(name->text(), folder + "(QTV)_[date]_[time]");
        name->setText("report");  // no folder: left as it is
        h->Click(h->Radio("RadioButtonKAZUR"));
        QCOMPARE(name->text(), QString("report"));
    }

    void fileButtonOffersTheTemplateInTheCommonFolder() {
        // The rows cover both families with a name picked by the user, a cancelled file dialog,
        // and the offered template accepted as it stands.
        struct Case {
            bool vorne;
            bool accept;
            bool keepOffered;
            const char* expectedFile;
        } cases[] = {{false, true, false, "(SN)_[date]_[time]"},
                     {true, true, false, "(QTV)_[date]_[time]"},
                     {false, false, false, ""},
                     {true, true, true, "(QTV)_[date]_[time]"}};
        for (const Case& c : cases) {
            // Opened anew for each row, so that the family and name of the previous row do not
            // carry over.
            h->Open();
            if (c.vorne) {
                h->Click(h->Button("BtnAdvanced"));
                h->Click(h->Radio("RadioButtonVORNE"));
            }
            const QString before = h->Edit("EditEvent")->text();
            // The user picks a name of his own, or confirms the offered template as it is.
            const QString chosen =
                QString::fromStdString(c.keepOffered ? h->data.File(c.expectedFile) : h->data.File("chosen"));
            QString title;
            QString folder;
            QString offered;
            // Has to be set up before the click, because the click does not return until the file
            // dialog is closed. The timer fires inside that dialog's own event loop, and the
            // lambda can use the locals by reference since they live until after the click.
            QTimer::singleShot(0, [&] {
                auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
                if (dialog == nullptr) {
                    return;
                }
                title = dialog->windowTitle();
                folder = dialog->directory().absolutePath();
                // value(0) gives an empty string where the list is empty, while indexing it would
                // be out of range.
                offered = QFileInfo(dialog->selectedFiles().value(0)).fileName();
                if (c.accept) {
                    if (!c.keepOffered) {
                        dialog->selectFile(chosen);
                    }
                    // QFileDialog declares accept() protected, so the slot is called by name
                    // through the meta-object.
                    QMetaObject::invokeMethod(dialog, "accept");
                } else {
                    dialog->reject();
                }
            });
            h->Click(h->Button("BtnEvent"));
            QCOMPARE(title, QString("Open Kazur History Event"));
            // The file dialog starts in the data folder itself, not in its Tavimo subfolder that
            // the name field shows at first.
            QCOMPARE(folder, QString::fromStdString(h->data.Path()));
            QCOMPARE(h->Edit("EditEvent")->text(), c.accept ? chosen : before);
            // The offered name is compared for accepted rows; the cancelled one has just a
            // placeholder in the table.
            if (c.accept) {
                QCOMPARE(offered, QString(c.expectedFile));
            }
        }
    }

    void okRefusesAnEmptyName() {
        h->Edit("EditEvent")->clear();
        h->Click(h->Button("BtnOk"));
        QCOMPARE(h->boxes.boxes.size(), 1);
        QCOMPARE(h->boxes.boxes[0].text, QString("Filename cannot be empty!"));
        QCOMPARE(h->boxes.boxes[0].caption, QString("Kazur history donwload"));
        QCOMPARE(h->boxes.boxes[0].icon, MessageIcon::Error);
        QVERIFY(h->dialog->isVisible());
        QVERIFY(!h->dialog->IsDownloading());
        // After the message the focus is on the field that needs correcting.
        QCOMPARE(h->dialog->focusWidget(), h->Edit("EditEvent"));
    }

    void okStopsWhenTheUserKeepsAnExistingFile() {
        const std::string base = h->data.File("report");
        // The name has no placeholders, so the event file of this download would be exactly this
        // one. Its content serves to show afterwards whether it was written.
        WriteFile(base + ".khe", "old");
        h->Edit("EditEvent")->setText(QString::fromStdString(base));
        // The recorder answers No to the question, and the dialog must then stay open with no
        // download begun.
        h->boxes.answers = {false};
        h->Click(h->Button("BtnOk"));
        QCOMPARE(h->boxes.Texts(), QStringList({QString::fromStdString(
                                       base + ".khe: File already exist! Do you want replace it?")}));
        QCOMPARE(h->boxes.boxes[0].icon, MessageIcon::Question);
        QCOMPARE(h->boxes.boxes[0].caption, QString("Kazur history donwload"));
        QVERIFY(h->dialog->isVisible());
        QVERIFY(!h->dialog->IsDownloading());
        QCOMPARE(ReadFile(base + ".khe"), std::string("old"));
    }

    void aPortTextThatIsNoNumberKeepsTheDialogOpen() {
        QComboBox* ports = h->Combo("ComboBoxSerial");
        ports->setFocus();
        QTest::keyClick(ports, Qt::Key_End);
        QTest::keyClicks(h->Edit("EditOtherPort"), "abc");
        h->Edit("EditEvent")->setText(QString::fromStdString(h->data.File("(SN)_[date]_[time]")));
        h->Click(h->Button("BtnOk"));
        // The error is reported by a download that was started, not by a check before it. Waiting
        // runs the event loop until the download has ended.
        QVERIFY(QTest::qWaitFor([&] { return !h->dialog->IsDownloading(); }, 10000));
        QCOMPARE(h->boxes.Texts(), QStringList({"'abc' is not a valid integer value"}));
        QVERIFY(h->dialog->isVisible());
        // The controls have to be usable again after the failure, so that the user can correct the
        // port and press Ok once more.
        QVERIFY(h->Button("BtnOk")->isEnabled());
        QVERIFY(h->Get<QWidget>("GroupBoxDownloadType")->isEnabled());
        QCOMPARE(h->Edit("EditOtherPort")->text(), QString("abc"));
    }

    void procedureFollowsLinkThenFamily() {
        struct Case {
            bool network;
            bool kazur;
            DownloadProcedure procedure;
        } cases[] = {
            {true, true, &DownloadKazurNetwork},
            {true, false, &DownloadVorneNetwork},
            {false, true, &DownloadKazurSerial},
            {false, false, &DownloadVorneSerial},
        };
        for (const Case& c : cases) {
            // Compares function pointers, so no download runs. The four rows are all combinations
            // of link and family.
            QVERIFY(ProcedureOf(ChooseProcedure(c.network, c.kazur)) == c.procedure);
        }
    }

    void activationKeepsTheProgressWindowAsItIs() {
        // Set up by hand in place of a download, with the dialog as its owner, so that activation
        // is tested on its own.
        FormProgress = new TFormProgress("Event records downloading", false, h->dialog.get());
        FormProgress->show();
        QVERIFY(QTest::qWaitForWindowExposed(FormProgress));
        FormProgress->move(40, 50);
        // A window that is taken down and built again gets a new native id even if it looks the
        // same, so comparing the id reveals it.
        const WId native = FormProgress->winId();
        // The position is read back and not assumed to be the one asked for, as a window manager
        // may place the window elsewhere.
        const QPoint place = FormProgress->pos();
        // Two full rounds, so that something that goes wrong on a repeated activation shows as
        // well.
        for (QEvent::Type type : {QEvent::WindowDeactivate, QEvent::WindowActivate, QEvent::WindowDeactivate,
                                  QEvent::WindowActivate}) {
            QEvent change(type);
            QCoreApplication::sendEvent(h->dialog.get(), &change);
            QCoreApplication::processEvents();
            QCOMPARE(FormProgress->winId(), native);
            QVERIFY(FormProgress->isVisible());
            QCOMPARE(FormProgress->pos(), place);
        }
        QCOMPARE(FormProgress->windowHandle()->transientParent(), h->dialog->windowHandle());
        // The dialog is the parent and would otherwise delete the window in cleanup(). Deleting it
        // first takes it off the parent's list, and clearing the global keeps later tests from
        // using a dangling pointer; firstRunWithoutSettings expects it to be null.
        delete FormProgress;
        FormProgress = nullptr;
    }
};

static QtTestRegistration<DownloadDialogTest> registration;

#include "DownloadDialogTest.moc"
