// The other-port field offers the serial devices present as completions, and sees an adapter plugged
// in while the dialog is open.

#include <QAbstractItemView>
#include <QCompleter>
#include <QTest>

#include "DialogHarness.h"
#include "QtTestRegistry.h"
#include "support/FakeDeviceTree.h"

namespace ondravel {

namespace {

QStringList Completions(QCompleter* completer) {
    QStringList found;
    for (bool more = completer->setCurrentRow(0); more;
         more = completer->setCurrentRow(completer->currentRow() + 1)) {
        found << completer->currentCompletion();
    }
    return found;
}

// The user's choice in the port list: Home for COM1, End for "OTHER PORT...".
void PickPort(const DialogHarness& h, Qt::Key key) {
    QComboBox* ports = h.Combo("ComboBoxSerial");
    ports->setFocus();
    QTest::keyClick(ports, key);
}

}  // namespace

class PortCompleterTest : public QObject {
    Q_OBJECT

  private slots:
    void otherPortOffersTheDevicesPresent() {
        FakeDeviceTree tree;
        tree.AddDevice("ttyUSB0");
        tree.AddBuiltInPort("ttyS0", 4);
        tree.AddBuiltInPort("ttyS1", 0);
        tree.AddStableName("usb-FTDI_FT232R-if00-port0", "ttyUSB0");
        DialogHarness h;
        h.Open();
        QLineEdit* edit = h.Edit("EditOtherPort");
        const QRect place = edit->geometry();

        PickPort(h, Qt::Key_End);  // "OTHER PORT..."
        QVERIFY(edit->isVisible());
        QCompleter* completer = edit->completer();
        QVERIFY(completer != nullptr);
        QTest::keyClicks(edit, "/dev/tty");
        QCOMPARE(Completions(completer), QStringList({"/dev/ttyS0", "/dev/ttyUSB0"}));
        QVERIFY(completer->popup()->isVisible());

        // An adapter plugged in meanwhile is offered the next time the field is shown.
        tree.AddDevice("ttyACM0");
        PickPort(h, Qt::Key_Home);
        PickPort(h, Qt::Key_End);
        edit->clear();
        QTest::keyClicks(edit, "acm");
        QCOMPARE(Completions(completer), QStringList({"/dev/ttyACM0"}));
        QTest::keyClick(completer->popup(), Qt::Key_Down);
        QTest::keyClick(completer->popup(), Qt::Key_Return);
        QCOMPARE(edit->text(), QString("/dev/ttyACM0"));
        QCOMPARE(edit->geometry(), place);
    }
};

static QtTestRegistration<PortCompleterTest> registration;

}  // namespace ondravel

#include "PortCompleterTest.moc"
