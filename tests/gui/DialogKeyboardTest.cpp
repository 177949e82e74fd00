// The download dialog worked by the keyboard alone: from the first focus, key presses sent where the
// window system sends them (to the widget with the focus, shortcuts first) reach and work every control
// that can be used: Tab and Shift+Tab, the arrow keys within each radio pair, Space, the access keys.

#include <QAbstractButton>
#include <QApplication>
#include <QTest>
#include <algorithm>

#include "DialogHarness.h"
#include "QtTestRegistry.h"

namespace ondravel {

class DialogKeyboardTest : public DialogFixture {
    Q_OBJECT

    // A key pressed and released as a user does: at the widget with the focus. An access key clicks
    // its button after a short animation, during which the button is shown down: the events are let
    // through until no button of the dialog is down any more, so that the click has been made.
    void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus != nullptr ? focus : h->dialog.get(), key, modifiers);
        QTRY_VERIFY_WITH_TIMEOUT(!AButtonIsDown(), 5000);
        QCoreApplication::processEvents();
    }
    bool AButtonIsDown() const {
        const QList<QAbstractButton*> buttons = h->dialog->findChildren<QAbstractButton*>();
        return std::any_of(buttons.begin(), buttons.end(),
                           [](const QAbstractButton* b) { return b->isDown(); });
    }
    void Type(const QString& text) { QTest::keyClicks(QApplication::focusWidget(), text); }

  private slots:
    void init() {
        DialogFixture::init();
        QVERIFY(h->Activate());
    }

    void everyControlIsReachedAndWorkedByKeys() {
        QCOMPARE(Focus(), QString("ComboBoxSerial"));
        // Tab passes by the unset, disabled Network.
        Press(Qt::Key_Tab);
        QCOMPARE(Focus(), QString("RadioButtonSerial"));
        Press(Qt::Key_X, Qt::AltModifier);
        QVERIFY(h->Check("CheckBoxMaxSpeed")->isChecked());
        QVERIFY(h->Combo("ComboBoxBaudrate")->isEnabled());
        Press(Qt::Key_X, Qt::AltModifier);
        QVERIFY(!h->Check("CheckBoxMaxSpeed")->isChecked());

        // Advanced, then the link's pair by the arrow keys, both ways.
        Press(Qt::Key_A, Qt::AltModifier);
        QVERIFY(h->Radio("RadioButtonNetwork")->isEnabled());
        Press(Qt::Key_S, Qt::AltModifier);
        QCOMPARE(Focus(), QString("RadioButtonSerial"));
        QVERIFY(h->Radio("RadioButtonSerial")->isChecked());
        Press(Qt::Key_Down);
        QCOMPARE(Focus(), QString("RadioButtonNetwork"));
        QVERIFY(h->Radio("RadioButtonNetwork")->isChecked());
        QVERIFY(!h->Radio("RadioButtonSerial")->isChecked());
        QVERIFY(h->Edit("EditIpAddress")->isEnabled());
        QVERIFY(!h->Combo("ComboBoxSerial")->isEnabled());
        Press(Qt::Key_Up);
        QCOMPARE(Focus(), QString("RadioButtonSerial"));
        QVERIFY(h->Radio("RadioButtonSerial")->isChecked());
        QVERIFY(h->Combo("ComboBoxSerial")->isEnabled());
        Press(Qt::Key_Down);
        QVERIFY(h->Radio("RadioButtonNetwork")->isChecked());

        // Tab leaves the pair where the form's order has Network; Space ticks and unticks every box that
        // can be ticked (the configuration box never can), the access keys too.
        Press(Qt::Key_Tab);
        QCOMPARE(Focus(), QString("CheckBoxEvent"));
        Press(Qt::Key_Space);
        QVERIFY(!h->Check("CheckBoxEvent")->isChecked());
        Press(Qt::Key_Space);
        QVERIFY(h->Check("CheckBoxEvent")->isChecked());
        Press(Qt::Key_Tab);
        QCOMPARE(Focus(), QString("CheckBoxData"));
        Press(Qt::Key_Space);
        QVERIFY(!h->Check("CheckBoxData")->isChecked());
        Press(Qt::Key_D, Qt::AltModifier);
        QVERIFY(h->Check("CheckBoxData")->isChecked());
        Press(Qt::Key_E, Qt::AltModifier);
        QVERIFY(!h->Check("CheckBoxEvent")->isChecked());
        Press(Qt::Key_E, Qt::AltModifier);
        QVERIFY(h->Check("CheckBoxEvent")->isChecked());
        QVERIFY(!h->Check("CheckBoxConfig")->isEnabled());

        // The family's pair: Tab from Data reaches KAZUR, Down picks VORNE, Up goes back.
        Press(Qt::Key_D, Qt::AltModifier);
        Press(Qt::Key_D, Qt::AltModifier);
        QCOMPARE(Focus(), QString("CheckBoxData"));
        Press(Qt::Key_Tab);
        QCOMPARE(Focus(), QString("RadioButtonKAZUR"));
        Press(Qt::Key_Down);
        QCOMPARE(Focus(), QString("RadioButtonVORNE"));
        QVERIFY(h->Radio("RadioButtonVORNE")->isChecked());
        QVERIFY(!h->Radio("RadioButtonKAZUR")->isChecked());
        QVERIFY(h->Check("CheckBoxDataVorne")->isChecked() && h->Check("CheckBoxMemoryVorne")->isChecked());
        Press(Qt::Key_Up);
        QVERIFY(h->Radio("RadioButtonKAZUR")->isChecked());
        Press(Qt::Key_V, Qt::AltModifier);
        QCOMPARE(Focus(), QString("RadioButtonVORNE"));
        QVERIFY(h->Radio("RadioButtonVORNE")->isChecked());
        Press(Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(Focus(), QString("CheckBoxMemoryVorne"));
        Press(Qt::Key_Space);
        QVERIFY(!h->Check("CheckBoxMemoryVorne")->isChecked());
        Press(Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(Focus(), QString("CheckBoxDataVorne"));
        Press(Qt::Key_Space);
        QVERIFY(!h->Check("CheckBoxDataVorne")->isChecked());
        Press(Qt::Key_H, Qt::AltModifier);
        Press(Qt::Key_T, Qt::AltModifier);
        QVERIFY(h->Check("CheckBoxDataVorne")->isChecked() && h->Check("CheckBoxMemoryVorne")->isChecked());
        Press(Qt::Key_Tab);
        Press(Qt::Key_Tab);
        QCOMPARE(Focus(), QString("BtnOk"));

        // The address and the port by their labels' keys (Advanced opens the port again); Ok by Enter:
        // the port that is no number is refused with its box, the dialog stays open.
        Press(Qt::Key_I, Qt::AltModifier);
        QCOMPARE(Focus(), QString("EditIpAddress"));
        Type("127.0.0.1");
        Press(Qt::Key_A, Qt::AltModifier);
        Press(Qt::Key_R, Qt::AltModifier);
        QCOMPARE(Focus(), QString("EditPort"));
        Type("abc");
        QCOMPARE(h->Edit("EditIpAddress")->text(), QString("127.0.0.1"));
        QCOMPARE(h->Edit("EditPort")->text(), QString("abc"));
        h->Edit("EditEvent")->setText(QString::fromStdString(h->data.File("(QTV)_[date]_[time]")));
        Press(Qt::Key_Return);
        QVERIFY(QTest::qWaitFor([&] { return !h->boxes.Texts().isEmpty(); }, 10000));
        QCOMPARE(h->boxes.Texts(), QStringList({"'abc' is not a valid integer value"}));
        QVERIFY(h->dialog->isVisible());
        // The box comes before the download has ended; until then the dialog takes no input.
        QVERIFY(QTest::qWaitFor([&] { return !h->dialog->State().Locked; }, 10000));

        // Shift+Tab from the first focus to Cancel; Space closes the dialog.
        Press(Qt::Key_S, Qt::AltModifier);
        QVERIFY(h->Radio("RadioButtonSerial")->isChecked());
        Press(Qt::Key_P, Qt::AltModifier);
        QCOMPARE(Focus(), QString("ComboBoxSerial"));
        for (const char* expected : {"BtnAdvanced", "EditEvent", "BtnEvent", "BtnCancel"}) {
            Press(Qt::Key_Backtab, Qt::ShiftModifier);
            QCOMPARE(Focus(), QString(expected));
        }
        Press(Qt::Key_Space);
        QVERIFY(QTest::qWaitFor([&] { return !h->dialog->isVisible(); }, 5000));
        QCOMPARE(h->dialog->result(), static_cast<int>(TFormDownload::ModalResultCancel));
    }

    void tabVisitsTheFormsOrderAtTheSetButtonOfEachPair() {
        const QStringList expected = {"ComboBoxSerial", "RadioButtonSerial", "CheckBoxMaxSpeed",
                                      "CheckBoxEvent",  "CheckBoxData",      "RadioButtonKAZUR",
                                      "BtnOk",          "BtnCancel",         "BtnEvent",
                                      "EditEvent",      "BtnAdvanced",       "ComboBoxSerial"};
        QStringList visits = {Focus()};
        while (visits.size() < expected.size()) {
            Press(Qt::Key_Tab);
            visits.append(Focus());
        }
        QCOMPARE(visits, expected);
        // After Advanced and VORNE, Network: each pair is reached at its set button.
        Press(Qt::Key_A, Qt::AltModifier);
        Press(Qt::Key_V, Qt::AltModifier);
        Press(Qt::Key_N, Qt::AltModifier);
        QVERIFY(h->Radio("RadioButtonNetwork")->isChecked() && h->Radio("RadioButtonVORNE")->isChecked());
        const QStringList after = {
            "RadioButtonNetwork",  "CheckBoxEvent",    "CheckBoxData", "CheckBoxDataVorne",
            "CheckBoxMemoryVorne", "RadioButtonVORNE", "BtnOk"};
        visits = {Focus()};
        while (visits.size() < after.size()) {
            Press(Qt::Key_Tab);
            visits.append(Focus());
        }
        QCOMPARE(visits, after);
    }
};

static QtTestRegistration<DialogKeyboardTest> registration;

}  // namespace ondravel

#include "DialogKeyboardTest.moc"
