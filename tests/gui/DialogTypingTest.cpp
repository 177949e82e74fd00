// Text typed where the user did not mean it: a port name typed with the focus on any control of the
// dialog never closes it, and the read-only name field takes no text and looks like a field that
// takes none. (Escape as Cancel is among the ways of closing in TFormDownloadTest.)

#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QTest>
#include <algorithm>
#include <map>

#include "DialogHarness.h"
#include "QtTestRegistry.h"

namespace ondravel {

class DialogTypingTest : public DialogFixture {
    Q_OBJECT

  private slots:
    void init() {
        DialogFixture::init();
        QVERIFY(h->Activate());
    }

    void aPortNameTypedAnywhereNeverClosesTheDialog() {
        // Every control that can take the focus: Advanced opens the network and VORNE controls, Maximum
        // speed the speed list, "OTHER PORT..." its field.
        h->Click(h->Button("BtnAdvanced"));
        h->Click(h->Check("CheckBoxMaxSpeed"));
        h->Combo("ComboBoxSerial")->setFocus();
        QTest::keyClick(h->Combo("ComboBoxSerial"), Qt::Key_End);
        QCOMPARE(Focus(), QString("EditOtherPort"));
        const QString name = h->Edit("EditEvent")->text();
        // The Tab chain from the other-port field round to the port list, which the typing changes
        // (its items start with C), so it comes last.
        QStringList visited;
        while (Focus() != "ComboBoxSerial" && visited.size() < 30) {
            visited.append(Focus());
            QTest::keyClicks(QApplication::focusWidget(), "COM12");
            QCoreApplication::processEvents();
            QVERIFY2(h->dialog->isVisible(), qPrintable(Focus()));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        for (const char* last : {"ComboBoxSerial", "RadioButtonSerial"}) {
            QCOMPARE(Focus(), QString(last));
            QTest::keyClicks(QApplication::focusWidget(), "COM12");
            QCoreApplication::processEvents();
            QVERIFY2(h->dialog->isVisible(), last);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        const QStringList expected = {"EditOtherPort",
                                      "CheckBoxMaxSpeed",
                                      "ComboBoxBaudrate",
                                      "EditIpAddress",
                                      "EditPort",
                                      "CheckBoxEvent",
                                      "CheckBoxData",
                                      "RadioButtonKAZUR",
                                      "CheckBoxDataVorne",
                                      "CheckBoxMemoryVorne",
                                      "BtnOk",
                                      "BtnCancel",
                                      "BtnEvent",
                                      "EditEvent",
                                      "BtnAdvanced"};
        QCOMPARE(visited, expected);
        QVERIFY(h->boxes.Texts().isEmpty());  // no download was tried
        QVERIFY(h->Check("CheckBoxMaxSpeed")->isChecked());
        QCOMPARE(h->Edit("EditEvent")->text(), name);
        QVERIFY(!QFileInfo::exists(QString::fromStdString(h->ConfigPath())));
    }

    void theNameFieldTakesNoTextAndLooksReadOnly() {
        QLineEdit* field = h->Edit("EditEvent");
        const QString name = field->text();
        QVERIFY(!name.isEmpty());
        // It takes the focus (its text can be selected and copied), as the Windows program's does.
        QVERIFY(field->focusPolicy() & Qt::TabFocus);
        field->setFocus();
        QCOMPARE(Focus(), QString("EditEvent"));
        QApplication::clipboard()->setText("pasted");
        QTest::keyClicks(field, "COM12");
        for (const auto& key : {QKeySequence(QKeySequence::Paste), QKeySequence(QKeySequence::Cut),
                                QKeySequence(Qt::Key_Backspace), QKeySequence(Qt::Key_Delete)}) {
            QTest::keySequence(field, key);
        }
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(field, Qt::Key_Delete);
        QCOMPARE(field->text(), name);
        QVERIFY(h->dialog->isVisible());

        // Drawn on the window's face, not on the white of a field to type in (the other-port field).
        QLineEdit* typed = h->Edit("EditIpAddress");
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
            QCOMPARE(field->palette().color(group, QPalette::Base),
                     field->palette().color(group, QPalette::Window));
            QVERIFY(field->palette().color(group, QPalette::Base) !=
                    typed->palette().color(group, QPalette::Base));
        }
        // As it is drawn: the colour of most of the field is the face's. Not with the name selected by
        // the Ctrl+A above: a long name (a long temporary folder) would then cover most of it in the
        // selection's colour.
        field->deselect();
        const QImage image = field->grab().toImage();
        std::map<QRgb, int> counts;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                ++counts[image.pixel(x, y)];
            }
        }
        const auto most = std::max_element(counts.begin(), counts.end(),
                                           [](const auto& a, const auto& b) { return a.second < b.second; });
        QCOMPARE(QColor(most->first), field->palette().color(QPalette::Active, QPalette::Window));
    }
};

static QtTestRegistration<DialogTypingTest> registration;

}  // namespace ondravel

#include "DialogTypingTest.moc"
