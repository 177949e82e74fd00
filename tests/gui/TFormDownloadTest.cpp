// The download dialog as a view of the form: its design, what it shows after the user's input, how it
// closes, and the view's part of Ok. The rules themselves are tested on the form (tests/form).

#include <QFileDialog>
#include <QGroupBox>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include "DialogHarness.h"
#include "QtTestRegistry.h"
#include "form/DialogLayout.h"
#include "gui/DialogProgress.h"

namespace ondravel {

namespace {

// A short record shows up as a shorter result or, when the offset lies past its end, as an
// out_of_range exception. Field(config, 302, 16) takes bytes 302 to 317, the last 16 of a 318-byte
// record.
std::string Field(const std::string& config, int offset, int width) {
    return config.substr(static_cast<size_t>(offset), static_cast<size_t>(width));
}

// Fills the text up with NUL bytes so that it equals a whole fixed-width field, because
// std::string compares the bytes after the first NUL too. "/dev/ttyUSB0" has 12 characters, so a
// width of 16 adds 4 NULs. The text must not be longer than the width, since the subtraction is
// unsigned.
std::string Padded(const std::string& text, int width) {
    return text + std::string(static_cast<size_t>(width) - text.size(), '\0');
}

// A caption as the user reads it: the "&" that marks its access key is not shown (the letter after it
// is underlined).
QString Shown(const QString& caption) {
    // Dropping a "&" always keeps the character after it, so "&Ok" gives "Ok" and "A && B" gives
    // "A & B". A "&" at the very end has nothing to mark and stays.
    QString shown;
    for (int i = 0; i < caption.size(); ++i) {
        if (caption[i] == '&' && i + 1 < caption.size()) {
            ++i;
        }
        shown += caption[i];
    }
    return shown;
}

// The Escape key pressed with the focus on `focus`.
void Escape(QWidget* focus) {
    // The key goes to this widget first and moves up to its parents only while it is left
    // unhandled, so the focused control decides whether the dialog gets to see it.
    focus->setFocus();
    QTest::keyClick(focus, Qt::Key_Escape);
}

// Keeps the list order, so a comparison pins the positions as well as the texts; the tests rely on
// "OTHER PORT..." being at index 8.
QStringList Items(QComboBox* combo) {
    QStringList items;
    for (int i = 0; i < combo->count(); ++i) {
        items.append(combo->itemText(i));
    }
    return items;
}

}  // namespace

// Each private slot is a test that QTest finds through the meta-object, which is why the .moc file
// is included at the end. Many slots use the dialog straight away without opening it, so they
// depend on DialogFixture having one open. Tests that need a fresh dialog or a stored record open
// or reopen it themselves.
class TFormDownloadTest : public DialogFixture {
    Q_OBJECT

  private slots:
    // Pins the starting state with literal values rather than values taken from the form, so a
    // change of the defaults has to be made here as well.
    void firstRunWithoutSettings() {
        TFormDownload* dialog = h->dialog.get();
        QCOMPARE(dialog->windowTitle(), QString("Ondravel - Version 3.0.1"));
        QCOMPARE(dialog->size(), QSize(492, 504));
        // Equal minimum and maximum sizes mean that the user cannot resize the window.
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
            // In these loops the control's name is passed as the message, because the failing line
            // alone would not tell which control it was.
            QVERIFY2(h->Edit(name)->text().isEmpty() && !h->Edit(name)->isEnabled(), name);
        }
        for (const char* name : {"CheckBoxEvent", "CheckBoxData", "CheckBoxConfig"}) {
            QVERIFY2(h->Check(name)->isChecked(), name);
        }
        // The configuration box is ticked but disabled: the user sees it as part of the download
        // and cannot take it out.
        QVERIFY(!h->Check("CheckBoxConfig")->isEnabled());
        for (const char* name : {"CheckBoxDataVorne", "CheckBoxMemoryVorne"}) {
            QVERIFY2(!h->Check(name)->isChecked() && !h->Check(name)->isEnabled(), name);
        }
        QCOMPARE(h->Edit("EditEvent")->text(),
                 QString::fromStdString(h->data.Path() + "/Tavimo/(SN)_[date]_[time]"));
        QVERIFY(h->Edit("EditEvent")->isReadOnly());
        QVERIFY(h->Button("BtnOk")->isDefault());
        // FormProgress is a global pointer; null here means that opening the dialog has not
        // created a progress window.
        QVERIFY(FormProgress == nullptr);
    }

    // Checks places and captions as the user sees them, so access-key marks are stripped before
    // comparing. theDesignIsTheForms goes over the same table with the marks kept.
    void controlsSitAtTheirPlacesWithTheirCaptions() {
        // Each control where the form's design puts it, within its parent, showing the design's caption
        // and picture. The port list, the other-port edit under it and the configuration box are a
        // little wider than Tahoma alone would need, so that their texts also fit at a font of Arial's
        // widths; the labels sized to their text are at their places.
        for (const ControlPlace& place : DialogPlaces()) {
            const char* name = ControlName(place.Which);
            QWidget* widget = h->Get<QWidget>(name);
            QVERIFY2(widget != nullptr, name);
            // Qt geometry is relative to the parent widget, so the coordinates below mean
            // something only if the parent is the right one.
            QCOMPARE(widget->parentWidget()->objectName(), QString(ControlName(place.Parent)));
            const QRect geometry(place.Place.Left, place.Place.Top, place.Place.Width, place.Place.Height);
            if ((place.Style & ControlStyle::SizedToText) != 0) {
                // The size of such a control follows the font in use, so only its top left corner
                // can be compared.
                QCOMPARE(widget->pos(), geometry.topLeft());
            } else {
                QVERIFY2(widget->geometry() == geometry, name);
            }
            const QString caption = QString::fromUtf8(place.Caption);
            if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
                QCOMPARE(Shown(button->text()), caption);
                // Works in one direction only: a button with a glyph in the design must have an
                // icon, while an icon on a button without a glyph passes here. theDesignIsTheForms
                // checks both directions.
                QVERIFY2(!button->icon().isNull() || place.Glyph == nullptr, name);
            } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
                QCOMPARE(Shown(group->title()), caption);
            } else if (auto* label = qobject_cast<QLabel*>(widget);
                       label != nullptr && place.Glyph != nullptr) {
                QVERIFY2(!label->pixmap().isNull(), name);
            } else if (label != nullptr) {
                // The label declared in the previous condition is still in scope. Reaching this
                // branch with a label means that the design gives it no glyph, so it has to show
                // text.
                QCOMPARE(Shown(label->text()), caption);
            }
        }
    }

    // Compares the order with a written-out list, so that a mistake in the form's own TabOrder()
    // is noticed too. A deliberate change of the order has to be made in both places.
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
        // The focus chain is a ring that also holds widgets outside the list, such as labels,
        // hence the filter by name. The walk ends on coming back to the first widget. The limit of
        // twice the list, 40 names here, stops a chain that keeps passing listed controls without
        // returning; the comparison then fails instead of the test hanging.
        do {
            if (expected.contains(widget->objectName())) {
                chain.append(widget->objectName());
            }
            widget = widget->nextInFocusChain();
        } while (widget != first && chain.size() < 2 * expected.size());
        QCOMPARE(chain, expected);
    }

    // Takes its expected values from the form's functions, so it finds differences between window
    // and form, not mistakes they share. The tests with literal values cover those.
    void theDesignIsTheForms() {
        // The window is built from the form's design, as the other views are: the same title, size,
        // places, captions with their access keys, pictures, items and tab order.
        QCOMPARE(h->dialog->windowTitle(), QString::fromStdString(DialogTitle()));
        QCOMPARE(h->dialog->size(), QSize(DialogClientWidth, DialogClientHeight));
        for (const ControlPlace& place : DialogPlaces()) {
            QWidget* widget = h->Get<QWidget>(ControlName(place.Which));
            QVERIFY2(widget != nullptr, ControlName(place.Which));
            QCOMPARE(widget->parentWidget()->objectName(), QString(ControlName(place.Parent)));
            const QRect expected(place.Place.Left, place.Place.Top, place.Place.Width, place.Place.Height);
            if ((place.Style & ControlStyle::SizedToText) != 0) {
                QCOMPARE(widget->pos(), expected.topLeft());
            } else {
                QCOMPARE(widget->geometry(), expected);
            }
            // The captions with their access keys, as the other views show them.
            QString caption = QString::fromStdString(CaptionWithAccessKey(place.Which));
            if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
                QCOMPARE(button->text(), caption);
                // Both sides are compared as yes or no, so a missing icon and an unwanted one fail
                // alike.
                QCOMPARE(!button->icon().isNull(), place.Glyph != nullptr);
            } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
                QCOMPARE(group->title(), caption);
            } else if (auto* label = qobject_cast<QLabel*>(widget);
                       label != nullptr && place.Glyph == nullptr) {
                QCOMPARE(label->text(), caption);
                // Wrapping is checked both ways: labels styled CentredWrapped must wrap and other
                // text labels must not.
                QCOMPARE(label->wordWrap(), (place.Style & ControlStyle::CentredWrapped) != 0);
            }
        }
        QCOMPARE(h->Edit("EditEvent")->isReadOnly(), true);
        QStringList serialItems;
        for (const std::string& item : SerialPortItems()) {
            serialItems.append(QString::fromStdString(item));
        }
        QCOMPARE(Items(h->Combo("ComboBoxSerial")), serialItems);

        QStringList order;
        for (Control control : TabOrder()) {
            order.append(ControlName(control));
        }
        QStringList chain;
        QWidget* widget = h->Combo("ComboBoxSerial");
        // The same walk round the focus ring as in tabOrder, here measured against the form's
        // TabOrder().
        do {
            if (order.contains(widget->objectName())) {
                chain.append(widget->objectName());
            }
            widget = widget->nextInFocusChain();
        } while (widget != h->Combo("ComboBoxSerial") && chain.size() < 2 * order.size());
        QCOMPARE(chain, order);
    }

    // The steps build on each other within one dialog, so their order matters. "advanced" comes
    // before "network", for example, because the network button starts out disabled. Expected
    // values are read from the form's state after a step, so a new step needs only a name and an
    // action.
    void theViewShowsTheFormsStateAfterEveryInput() {
        // Each step is a user's input; after it, every widget shows what the form's rules say.
        const std::vector<std::pair<const char*, std::function<void()>>> steps = {
            {"opened", [] {}},
            {"event unticked", [&] { h->Click(h->Check("CheckBoxEvent")); }},
            {"maximum speed", [&] { h->Click(h->Check("CheckBoxMaxSpeed")); }},
            {"faster", [&] { h->Combo("ComboBoxBaudrate")->setCurrentIndex(1); }},
            {"advanced", [&] { h->Click(h->Button("BtnAdvanced")); }},
            {"address typed in serial mode", [&] { QTest::keyClicks(h->Edit("EditIpAddress"), "10.0.0.1"); }},
            {"network", [&] { h->Click(h->Radio("RadioButtonNetwork")); }},
            {"network again: nothing", [&] { h->Click(h->Radio("RadioButtonNetwork")); }},
            {"address typed", [&] { QTest::keyClicks(h->Edit("EditIpAddress"), "10.0.0.2"); }},
            {"VORNE", [&] { h->Click(h->Radio("RadioButtonVORNE")); }},
            {"memory unticked", [&] { h->Click(h->Check("CheckBoxMemoryVorne")); }},
            {"serial", [&] { h->Click(h->Radio("RadioButtonSerial")); }},
            {"other port",
             [&] {
                 // End moves the selection to the last entry, index 8, by a key press as a user
                 // would do it, without opening the list.
                 h->Combo("ComboBoxSerial")->setFocus();
                 QTest::keyClick(h->Combo("ComboBoxSerial"), Qt::Key_End);
             }},
            {"other port typed", [&] { QTest::keyClicks(h->Edit("EditOtherPort"), "7"); }},
            {"KAZUR", [&] { h->Click(h->Radio("RadioButtonKAZUR")); }},
        };
        for (const auto& step : steps) {
            step.second();
            const FormState& state = h->dialog->State();
            // Counting starts at 1, so the control at index 0 is not checked.
            for (int i = 1; i < ControlCount; ++i) {
                const Control control = ControlAt(i);
                QWidget* widget = h->Get<QWidget>(ControlName(control));
                // Names the step and the control, for example "faster: ComboBoxBaudrate", since
                // all the checks share the same few lines.
                const QString where = QString("%1: %2").arg(step.first, ControlName(control));
                QVERIFY2(widget->isEnabled() == IsEnabled(state, control), qPrintable(where));
                // isVisible() is true only if all the parents are visible as well, so these checks
                // need the dialog to be on screen.
                QVERIFY2(widget->isVisible() == IsShown(state, control), qPrintable(where));
                // The kind of widget decides which value is compared. Kinds not named in this
                // chain, such as labels and push buttons, are checked only for being enabled and
                // visible.
                if (auto* button = qobject_cast<QCheckBox*>(widget)) {
                    QVERIFY2(button->isChecked() == IsChecked(state, control), qPrintable(where));
                } else if (auto* radio = qobject_cast<QRadioButton*>(widget)) {
                    QVERIFY2(radio->isChecked() == IsChecked(state, control), qPrintable(where));
                } else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
                    QVERIFY2(edit->text() == QString::fromStdString(TextOf(state, control)),
                             qPrintable(where));
                } else if (auto* list = qobject_cast<QComboBox*>(widget)) {
                    QVERIFY2(list->currentIndex() == SelectionOf(state, control), qPrintable(where));
                }
            }
        }
        // The input reached the form: what it holds at the end.
        const FormState& state = h->dialog->State();
        // The loop proves only that view and form agree, which would also hold if the input had
        // changed neither. These literal values show that the steps took effect.
        QVERIFY(state.Link == LinkWay::Serial && state.Family == UpsFamily::Kazur);
        QCOMPARE(state.SerialIndex, 0);  // the last switch brought the stored port back
        QCOMPARE(state.OtherPortText, std::string("7"));
        QVERIFY(state.MaxSpeed);
        QVERIFY(state.Event);  // the last switch ticked it again
    }

    // Goes through the stored record twice: first with a port name to keep, then with a listed
    // port, for which the name has to be gone from the record.
    void otherPortComesBackShownAndFilled() {
        QComboBox* ports = h->Combo("ComboBoxSerial");
        ports->setFocus();
        QTest::keyClick(ports, Qt::Key_End);  // the user picks "OTHER PORT..."
        QCOMPARE(ports->currentIndex(), 8);
        QVERIFY(h->Edit("EditOtherPort")->isVisible());
        QCOMPARE(h->dialog->focusWidget(),
                 h->Edit("EditOtherPort"));  // focus within the window, active or not
        QTest::keyClicks(h->Edit("EditOtherPort"), "/dev/ttyUSB0");
        h->CloseAndReopen();

        const std::string config = h->Config();
        // The port name is the last field: 302 bytes before it and 16 of its own make 318.
        QCOMPARE(config.size(), size_t(318));
        // The first byte holds the index of the chosen port. Going through uint8_t keeps the value
        // independent of whether char is signed, and int makes a failure print as a number.
        QCOMPARE(int(uint8_t(config[0])), 8);
        QCOMPARE(Field(config, 302, 16), Padded("/dev/ttyUSB0", 16));
        QCOMPARE(h->Combo("ComboBoxSerial")->currentIndex(), 8);
        QVERIFY(h->Edit("EditOtherPort")->isVisible());
        QCOMPARE(h->Edit("EditOtherPort")->text(), QString("/dev/ttyUSB0"));

        // Another port stores no other-port text.
        h->Combo("ComboBoxSerial")->setFocus();
        QTest::keyClick(h->Combo("ComboBoxSerial"), Qt::Key_Home);
        // isHidden() asks whether the field itself was hidden; a mere !isVisible() would also hold
        // if the whole dialog were closed.
        QVERIFY(h->Edit("EditOtherPort")->isHidden());
        h->CloseAndReopen();
        QCOMPARE(Field(h->Config(), 302, 16), std::string(16, '\0'));
    }

    // Runs each way of closing on a newly opened dialog and checks three things: the dialog is
    // gone, a full record was written, and the result tells Cancel (ModalResultCancel) from the
    // close box (0).
    void everyWayOfClosingStoresTheSettings() {
        struct Way {
            const char* name;
            std::function<void(DialogHarness&)> close;
            int result;
        } ways[] = {
            {"Cancel", [](DialogHarness& d) { d.Click(d.Button("BtnCancel")); },
             TFormDownload::ModalResultCancel},
            {"close box", [](DialogHarness& d) { d.dialog->close(); }, 0},
            // Escape is Cancel, wherever the focus is.
            {"Escape on Ok", [](DialogHarness& d) { Escape(d.Button("BtnOk")); },
             TFormDownload::ModalResultCancel},
            {"Escape on Serial", [](DialogHarness& d) { Escape(d.Radio("RadioButtonSerial")); },
             TFormDownload::ModalResultCancel},
            {"Escape on the name", [](DialogHarness& d) { Escape(d.Edit("EditEvent")); },
             TFormDownload::ModalResultCancel},
        };
        for (const Way& way : ways) {
            // Without this the record left by the previous way would satisfy the size check below,
            // even if the present way stored nothing. The return value is ignored because the file
            // may not exist yet.
            std::remove(h->ConfigPath().c_str());
            h->Open();
            way.close(*h);
            QVERIFY2(!h->dialog->isVisible(), way.name);
            QVERIFY2(h->Config().size() == 318, way.name);
            QVERIFY2(h->dialog->result() == way.result, way.name);
        }
    }

    // The cases cover both families, a cancelled choice, and an offered name accepted unchanged.
    // With vorne set the offered name starts with "(QTV)", otherwise with "(SN)".
    void fileButtonOffersTheTemplateInTheCommonFolder() {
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
            h->Open();
            if (c.vorne) {
                // The VORNE button is disabled in a new dialog, so the advanced button has to be
                // clicked first.
                h->Click(h->Button("BtnAdvanced"));
                h->Click(h->Radio("RadioButtonVORNE"));
            }
            // Kept for the case that cancels, where the field must still show this text
            // afterwards.
            const QString before = h->Edit("EditEvent")->text();
            // The user picks a name of his own, or confirms the offered template as it is.
            const QString chosen =
                QString::fromStdString(c.keepOffered ? h->data.File(c.expectedFile) : h->data.File("chosen"));
            QString title;
            QString folder;
            QString offered;
            // Has to be queued before the click below, which returns only once the modal file
            // dialog is closed. The timer fires inside that dialog's event loop and answers it.
            // Capturing the locals by reference works because they outlive the click.
            QTimer::singleShot(0, [&] {
                auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
                if (dialog == nullptr) {
                    // With no file dialog up, the strings stay empty and the title comparison
                    // after the click fails, instead of a null pointer being used here.
                    return;
                }
                title = dialog->windowTitle();
                folder = dialog->directory().absolutePath();
                // value(0) gives an empty string for an empty selection, where an index access
                // would be out of range.
                offered = QFileInfo(dialog->selectedFiles().value(0)).fileName();
                if (c.accept) {
                    if (!c.keepOffered) {
                        dialog->selectFile(chosen);
                    }
                    // accept() is protected in QFileDialog, so it is called by name through the
                    // meta-object.
                    QMetaObject::invokeMethod(dialog, "accept");
                } else {
                    dialog->reject();
                }
            });
            h->Click(h->Button("BtnEvent"));
            QCOMPARE(title, QString("Open Kazur History Event"));
            QCOMPARE(folder, QString::fromStdString(h->data.Path()));
            QCOMPARE(h->Edit("EditEvent")->text(), c.accept ? chosen : before);
            // The cancelled case has an empty expectedFile as a filler, so its offered name is not
            // compared.
            if (c.accept) {
                QCOMPARE(offered, QString(c.expectedFile));
            }
        }
    }

    // The refusal must leave the user able to correct the name at once: one error box, the dialog
    // still open, no download started and the focus in the name field.
    void okRefusesAnEmptyName() {
        h->Edit("EditEvent")->clear();
        h->Click(h->Button("BtnOk"));
        QCOMPARE(h->boxes.boxes.size(), 1);
        QCOMPARE(h->boxes.boxes[0].text, QString("Filename cannot be empty!"));
        QCOMPARE(h->boxes.boxes[0].caption, QString("Kazur history donwload"));
        QCOMPARE(h->boxes.boxes[0].icon, MessageIcon::Error);
        QVERIFY(h->dialog->isVisible());
        QVERIFY(!h->dialog->IsDownloading());
        // Asks the dialog for its own focus widget, which is known even when the window is not the
        // active one.
        QCOMPARE(h->dialog->focusWidget(), h->Edit("EditEvent"));
    }

    void okStopsWhenTheUserKeepsAnExistingFile() {
        const std::string base = h->data.File("report");
        // The name field takes the name without an extension, while the file in the way is the one
        // with ".khe" added.
        WriteFile(base + ".khe", "old");
        h->Edit("EditEvent")->setText(QString::fromStdString(base));
        // The answer has to be in place before the click, because the question comes up while Ok
        // is being handled.
        h->boxes.answers = {false};
        h->Click(h->Button("BtnOk"));
        // Comparing the whole list also shows that no further question or message follows the
        // refusal.
        QCOMPARE(h->boxes.Texts(), QStringList({QString::fromStdString(
                                       base + ".khe: File already exist! Do you want replace it?")}));
        QCOMPARE(h->boxes.boxes[0].icon, MessageIcon::Question);
        QCOMPARE(h->boxes.boxes[0].caption, QString("Kazur history donwload"));
        QVERIFY(h->dialog->isVisible());
        QVERIFY(!h->dialog->IsDownloading());
        QCOMPARE(ReadFile(base + ".khe"), std::string("old"));
    }

    // Here the error comes up after Ok has been accepted, so the test also checks that the dialog
    // is usable again: the controls are enabled and the wrong text is still there to be corrected.
    void aPortTextThatIsNoNumberKeepsTheDialogOpen() {
        h->ChooseOtherPort("abc");
        h->Edit("EditEvent")->setText(QString::fromStdString(h->data.File("(SN)_[date]_[time]")));
        h->Click(h->Button("BtnOk"));
        // Waits up to 10 seconds while events keep being processed, so that a download attempt
        // under way can end and its message can arrive before the checks.
        QVERIFY(QTest::qWaitFor([&] { return !h->dialog->IsDownloading(); }, 10000));
        QCOMPARE(h->boxes.Texts(), QStringList({"'abc' is not a valid integer value"}));
        QVERIFY(h->dialog->isVisible());
        QVERIFY(h->Button("BtnOk")->isEnabled());
        QVERIFY(h->Get<QWidget>("GroupBoxDownloadType")->isEnabled());
        QCOMPARE(h->Edit("EditOtherPort")->text(), QString("abc"));
    }

    // Sends the dialog activation changes while a progress window is up and checks that this
    // window is neither re-created, hidden nor moved.
    void activationKeepsTheProgressWindowAsItIs() {
        FormProgress = new TFormProgress("Event records downloading", false, h->dialog.get());
        FormProgress->show();
        // Position and native handle are read only after the window is really on screen.
        QVERIFY(QTest::qWaitForWindowExposed(FormProgress));
        FormProgress->move(40, 50);
        // The native id changes if Qt has to create the window anew, so an equal id later on
        // proves that it is still the same one.
        const WId native = FormProgress->winId();
        const QPoint place = FormProgress->pos();
        for (QEvent::Type type : {QEvent::WindowDeactivate, QEvent::WindowActivate, QEvent::WindowDeactivate,
                                  QEvent::WindowActivate}) {
            QEvent change(type);
            QCoreApplication::sendEvent(h->dialog.get(), &change);
            // Lets work that the dialog may have queued in response to the event run before the
            // window is compared.
            QCoreApplication::processEvents();
            QCOMPARE(FormProgress->winId(), native);
            QVERIFY(FormProgress->isVisible());
            QCOMPARE(FormProgress->pos(), place);
        }
        // The transient parent is what ties the progress window to the dialog for the window
        // system, so it has to survive the activation changes too.
        QCOMPARE(FormProgress->windowHandle()->transientParent(), h->dialog->windowHandle());
        delete FormProgress;
        // Other code tests this global for null, as firstRunWithoutSettings does, so it must not
        // go on pointing to the deleted window.
        FormProgress = nullptr;
    }
};

// Constructing this object before main() adds the class to the list that main() runs. Being
// static, the name stays local to this file, so other test files can use the same one. The order
// of the classes from different files is not fixed, so no test class may depend on another having
// run before it.
static QtTestRegistration<TFormDownloadTest> registration;

}  // namespace ondravel

#include "TFormDownloadTest.moc"
