// Every caption and list item of the download dialog fits its control at the dialog's font, and the
// boxes of the program are wide enough for their caption. The layout is made in pixels for a font of
// Tahoma's (or Arial's) widths; with another font the texts are cut.

#include <QAbstractButton>
#include <QFontInfo>
#include <QGroupBox>
#include <QMessageBox>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTest>

#include "DialogHarness.h"
#include "QtTestRegistry.h"
#include "gui/MessageBoxes.h"
#include "gui/WindowLook.h"

namespace ondravel {

namespace {

// The room a drop-down list leaves for the text of its selected item.
int ComboTextRoom(QComboBox* combo) {
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.editable = combo->isEditable();
    // The selected item's text is drawn one pixel in from each side of the edit field.
    return combo->style()
               ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo)
               .width() -
           2;
}

}  // namespace

class DialogFitTest : public DialogFixture {
    Q_OBJECT

  private slots:
    void init() {
        DialogFixture::init();
        h->Get<QPushButton>("BtnAdvanced")->click();  // every control enabled, as it can be seen
    }

    void fontHasTheWidthsTheLayoutWasMadeFor() {
        const QString family = QFontInfo(DialogFont()).family();
        QVERIFY2(QStringList({"Tahoma", "Arial", "Liberation Sans"}).contains(family),
                 qPrintable("dialog font is " + family + "; install fonts-liberation2"));
        QCOMPARE(QFontInfo(h->dialog->font()).pixelSize(), 11);
    }

    void buttonCaptionsFitTheirControls() {
        // Check boxes, radio buttons and push buttons: the size they need for their caption (indicator
        // or picture included) against the size they were given.
        for (QAbstractButton* button : h->dialog->findChildren<QAbstractButton*>()) {
            if (button->text().isEmpty()) {
                continue;
            }
            const QString what = QString("%1 \"%2\": needs %3, has %4")
                                     .arg(button->objectName(), button->text())
                                     .arg(button->sizeHint().width())
                                     .arg(button->width());
            QVERIFY2(button->sizeHint().width() <= button->width(), qPrintable(what));
        }
    }

    void labelsAndGroupTitlesFit() {
        for (QLabel* label : h->dialog->findChildren<QLabel*>()) {
            if (label->text().isEmpty()) {
                continue;
            }
            const QString what = label->objectName() + " \"" + label->text() + "\"";
            if (label->wordWrap()) {
                QVERIFY2(label->heightForWidth(label->width()) <= label->height(), qPrintable(what));
            } else {
                // As drawn: an access key's "&" is not, its letter underlined instead.
                QVERIFY2(
                    label->fontMetrics().size(Qt::TextShowMnemonic, label->text()).width() <= label->width(),
                    qPrintable(what));
            }
        }
        for (QGroupBox* group : h->dialog->findChildren<QGroupBox*>()) {
            QVERIFY2(group->minimumSizeHint().width() <= group->width(), qPrintable(group->title()));
        }
    }

    void listItemsFitTheirLists() {
        for (QComboBox* combo : h->dialog->findChildren<QComboBox*>()) {
            const int room = ComboTextRoom(combo);
            for (int i = 0; i < combo->count(); ++i) {
                const QString item = combo->itemText(i);
                const int needs = combo->fontMetrics().horizontalAdvance(item);
                QVERIFY2(needs <= room, qPrintable(QString("%1 \"%2\": needs %3, has %4")
                                                       .arg(combo->objectName(), item)
                                                       .arg(needs)
                                                       .arg(room)));
            }
        }
    }

    void messageBoxesUseTheDialogFontAndShowTheirCaption() {
        const QString caption = "Kazur history donwload";
        for (MessageIcon icon : {MessageIcon::Error, MessageIcon::Information, MessageIcon::Question}) {
            const std::unique_ptr<QMessageBox> box = MakeMessageBox(icon, caption, "UPS not respond");
            box->show();
            QVERIFY(QTest::qWaitForWindowExposed(box.get()));
            QCOMPARE(box->font(), DialogFont());
            QVERIFY(box->width() >= CaptionRoom(caption));
            QVERIFY(CaptionRoom(caption) > box->fontMetrics().horizontalAdvance(caption));
            box->hide();
        }
    }
};

static QtTestRegistration<DialogFitTest> registration;

}  // namespace ondravel

#include "DialogFitTest.moc"
