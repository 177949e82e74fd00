/*
 * Runs the download dialog on a private data folder and works its controls for the tests. The
 * constructor prepares the folders, and Open shows a dialog on a zeroed settings record. The input
 * helpers act on that dialog, so Open must come first, as the fixture's init ensures.
 */
#include "DialogHarness.h"

#include <QApplication>
#include <QTest>
#include <cstdlib>

#include "base/Folders.h"
#include "form/SettingsFile.h"
#include "gui/DialogProgress.h"

namespace ondravel {

DialogHarness::DialogHarness() {
    setenv("ONDRAVEL_COMMON_DATA", data.Path().c_str(), 1);
    InitProgramFolder();
    InitCommonDataFolder();
}

DialogHarness::~DialogHarness() {
    dialog.reset();
    // Objects left to deleteLater go now, not in the middle of a later test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Settings = {};
}

TFormDownload* DialogHarness::Open() {
    // The old dialog goes before the record is zeroed, so nothing its destructor stores there
    // survives.
    dialog.reset();
    Settings = {};
    dialog = std::make_unique<TFormDownload>();
    dialog->show();
    if (!QTest::qWaitForWindowExposed(dialog.get())) {
        qWarning("dialog not exposed");
    }
    return dialog.get();
}

TFormDownload* DialogHarness::CloseAndReopen() {
    dialog->close();
    return Open();
}

void DialogHarness::Click(QWidget* widget) const {
    // Near the left edge, where check boxes and radio buttons have their indicator; a height of 17
    // gives the point (8, 8).
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, QPoint(8, widget->height() / 2));
}

void DialogHarness::ChooseNetwork(const QString& address, const QString& port) const {
    Click(Button("BtnAdvanced"));
    Click(Radio("RadioButtonNetwork"));
    Edit("EditIpAddress")->setText(address);
    Click(Button("BtnAdvanced"));
    Edit("EditPort")->setText(port);
}

void DialogHarness::ChooseOtherPort(const QString& port) const {
    QComboBox* ports = Combo("ComboBoxSerial");
    ports->setFocus();
    // End selects the last entry, however many ports are listed before it.
    QTest::keyClick(ports, Qt::Key_End);
    QTest::keyClicks(Edit("EditOtherPort"), port);
}

bool DialogHarness::Activate() const {
    dialog->activateWindow();
    return QTest::qWaitForWindowActive(dialog.get());
}

std::string DialogHarness::Config() const {
    return ReadFile(ConfigPath());
}

QString DialogFixture::Focus() {
    QWidget* focus = QApplication::focusWidget();
    return focus != nullptr ? focus->objectName() : QString("none");
}

void DialogFixture::init() {
    h = std::make_unique<DialogHarness>();
    h->Open();
}

void DialogFixture::cleanup() {
    h.reset();
}

}  // namespace ondravel
