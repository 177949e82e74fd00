#include "gui/TFormDownload.h"

#include <QCloseEvent>
#include <QFileDialog>
#include <QKeyEvent>
#include <QSignalBlocker>
#include <algorithm>
#include <cstring>
#include <ctime>

#include "app/DownloadUi.h"
#include "app/Format.h"
#include "app/PortText.h"
#include "kazur/KazurDownload.h"
#include "app/FileNaming.h"
#include "app/LocalTime.h"
#include "form/SettingsFile.h"
#include "gui/BoxPresenter.h"
#include "gui/DialogProgress.h"
#include "gui/DialogStyle.h"
#include "gui/PortCompleter.h"
#include "gui/QtDownloadUi.h"
#include "ui_TFormDownload.h"
#include "vorne/VorneDownload.h"

TFormDownload* FormDownload = nullptr;

namespace {

constexpr const char* ApplicationVersion = "Version 3.0.1";
constexpr int SerialPortCount = 8;
constexpr int OtherPortIndex = 8;
constexpr const char* DefaultIpPort = "34000";
constexpr const char* EmptyNameText = "Filename cannot be empty!";
constexpr const char* FileDialogTitle = "Open Kazur History Event";
// The network procedures end without a word when the adapter cannot be reached.
constexpr const char* NotConnectedText = "Cannot connect to %s:%s";

// Fixed single border with the system menu, the minimise box and the close box; no maximise. An
// ordinary top-level window (not a dialog-type one, which Qt makes transient for a hidden leader
// window), so that it has its own taskbar entry like any program's main window.
constexpr Qt::WindowFlags DialogFlags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                        Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                                        Qt::WindowCloseButtonHint;

// The stored list index as a selection: an index outside the list selects nothing.
int StoredIndex(int offset, int count) {
    const int index = Settings.Bytes[offset];
    return index < count ? index : -1;
}

QString StoredText(int offset, int width) {
    return QString::fromUtf8(GetSettingsText(offset, width).c_str());
}

void StoreText(int offset, int width, const QString& text) {
    PutSettingsText(offset, width, text.toUtf8().toStdString());
}

}  // namespace

TFormDownload::TFormDownload(QWidget* owner)
    : QDialog(owner, DialogFlags),
      form_(new Ui::TFormDownload),
      context_(new DownloadContext),
      downloadUi_(new QtDownloadUi(this)),
      worker_(new DownloadWorker) {
    InitDialogResources();
    form_->setupUi(this);
    setFont(DialogFont());
    setWindowIcon(DialogIcon("ondravel"));
    setFixedSize(size());
    for (QLabel* label : {form_->LabelPort, form_->LabelIpAddress, form_->LabelIpPort}) {
        label->adjustSize();
    }
    ConnectHandlers();
    AttachPortCompleter(form_->EditOtherPort);

    setWindowTitle(QString::fromUtf8(Format("%s - %s", ApplicationTitle, ApplicationVersion).c_str()));
    form_->ComboBoxSerial->clear();
    for (int port = 1; port <= SerialPortCount; ++port) {
        form_->ComboBoxSerial->addItem(QString::fromUtf8(Format("COM%d", port).c_str()));
    }
    form_->ComboBoxSerial->addItem("OTHER PORT...");
    form_->ComboBoxSerial->setCurrentIndex(0);
    form_->ComboBoxBaudrate->clear();
    form_->ComboBoxBaudrate->addItems({"19200", "115200"});
    form_->ComboBoxBaudrate->setCurrentIndex(1);

    SetRadio(form_->RadioButtonSerial, true);
    SetRadio(form_->RadioButtonNetwork, false);
    SetRadio(form_->RadioButtonKAZUR, true);
    SetRadio(form_->RadioButtonVORNE, false);
    form_->CheckBoxEvent->setChecked(true);
    form_->CheckBoxData->setChecked(true);

    if (LoadSettings() == 1) {
        RestoreSettings();
    }
    UpdateControlStates();
    form_->BtnEvent->setEnabled(true);
    form_->EditEvent->setEnabled(true);
    form_->EditEvent->setText(QString::fromUtf8(DefaultBaseName().c_str()));
    FormProgress = nullptr;
    CenterOnScreen(this);
}

TFormDownload::~TFormDownload() {
    // A download still running must not wait for windows that are going away; it is then waited for
    // (by the worker's destructor) before the data it uses is released.
    downloadUi_->Abandon();
    worker_.reset();
    ReleaseProgressWindow();
}

bool TFormDownload::IsDownloading() const {
    return worker_->IsRunning();
}

void TFormDownload::ConnectHandlers() {
    connect(form_->BtnEvent, &QPushButton::clicked, this, [this] { BtnEventClick(); });
    connect(form_->BtnAdvanced, &QPushButton::clicked, this, [this] { BtnAdvancedClick(); });
    connect(form_->BtnOk, &QPushButton::clicked, this, [this] { BtnOkClick(); });
    connect(form_->BtnCancel, &QPushButton::clicked, this, [this] { BtnCancelClick(); });
    // A radio button's handler runs when the user sets it. The program's own changes are made with
    // signals blocked (SetRadio), so a change seen here is the user's; a click on a set button, which
    // would clear it (it is alone in its panel), is undone: it changes nothing and runs no handler.
    const auto onSet = [this](QRadioButton* button, void (TFormDownload::*handler)()) {
        connect(button, &QRadioButton::toggled, this, [this, button, handler](bool checked) {
            if (checked) {
                (this->*handler)();
            } else {
                SetRadio(button, true);
            }
        });
    };
    onSet(form_->RadioButtonSerial, &TFormDownload::RadioButtonSerialClick);
    onSet(form_->RadioButtonNetwork, &TFormDownload::RadioButtonNetworkClick);
    onSet(form_->RadioButtonKAZUR, &TFormDownload::RadioButtonKAZURClick);
    onSet(form_->RadioButtonVORNE, &TFormDownload::RadioButtonVORNEClick);
    // Only a choice made by the user, not a selection set by the program.
    connect(form_->ComboBoxSerial, &QComboBox::activated, this,
            [this](int index) { ComboBoxSerialChange(index); });
    connect(form_->CheckBoxMaxSpeed, &QCheckBox::toggled, this, [this] { CheckBoxMaxSpeedClick(); });
    connect(worker_.get(), &DownloadWorker::Finished, this,
            [this](DownloadOutcome outcome, bool threw, const QString& failure) {
                DownloadFinished(outcome, threw, failure);
            });
}

void TFormDownload::SetRadio(QRadioButton* button, bool checked) {
    const QSignalBlocker blocker(button);
    button->setChecked(checked);
}

void TFormDownload::RestoreSettings() {
    form_->ComboBoxSerial->setCurrentIndex(
        StoredIndex(SettingsOffset::SerialPort, form_->ComboBoxSerial->count()));
    form_->ComboBoxBaudrate->setCurrentIndex(
        StoredIndex(SettingsOffset::Baudrate, form_->ComboBoxBaudrate->count()));
    form_->EditOtherPort->setText(form_->ComboBoxSerial->currentIndex() == OtherPortIndex
                                      ? StoredText(SettingsOffset::OtherPort, 16)
                                      : QString());
    form_->EditIpAddress->setText(StoredText(SettingsOffset::IpAddress, 32));
    form_->EditPort->setText(StoredText(SettingsOffset::IpPort, 12));
}

void TFormDownload::UpdateControlStates() {
    const bool serial = form_->RadioButtonSerial->isChecked();
    const int serialIndex = StoredIndex(SettingsOffset::SerialPort, form_->ComboBoxSerial->count());
    form_->LabelPort->setEnabled(serial);
    form_->ComboBoxSerial->setEnabled(serial);
    form_->ComboBoxSerial->setCurrentIndex(serial ? serialIndex : -1);
    form_->EditOtherPort->setVisible(serial && serialIndex == OtherPortIndex);
    if (serial && serialIndex == OtherPortIndex) {
        form_->EditOtherPort->setText(StoredText(SettingsOffset::OtherPort, 16));
    }
    form_->ComboBoxBaudrate->setCurrentIndex(
        serial ? StoredIndex(SettingsOffset::Baudrate, form_->ComboBoxBaudrate->count()) : -1);
    form_->CheckBoxMaxSpeed->setEnabled(serial);
    form_->LabelIpAddress->setEnabled(!serial);
    form_->EditIpAddress->setEnabled(!serial);
    form_->EditIpAddress->setText(serial ? QString() : StoredText(SettingsOffset::IpAddress, 32));
    form_->LabelIpPort->setEnabled(!serial);
    form_->EditPort->setEnabled(false);
    form_->EditPort->setText(serial ? QString() : QString(DefaultIpPort));
    if (serial) {
        CheckBoxMaxSpeedClick();
    } else {
        form_->ComboBoxBaudrate->setEnabled(false);
    }

    // The family rule sets the ticks only; which boxes are enabled is left alone.
    const bool kazur = form_->RadioButtonKAZUR->isChecked();
    form_->CheckBoxEvent->setChecked(kazur);
    form_->CheckBoxData->setChecked(kazur);
    form_->CheckBoxConfig->setChecked(kazur);
    form_->CheckBoxDataVorne->setChecked(!kazur);
    form_->CheckBoxMemoryVorne->setChecked(!kazur);
}

void TFormDownload::BtnEventClick() {
    const bool kazur = form_->RadioButtonKAZUR->isChecked();
    QFileDialog dialog(this, FileDialogTitle, QString::fromUtf8(FileDialogFolder().c_str()));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::AnyFile);  // an existing file, or a new name typed by the user
    dialog.selectFile(kazur ? KazurTemplate : VorneTemplate);
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
        form_->EditEvent->setText(dialog.selectedFiles().first());
    }
}

void TFormDownload::RadioButtonSerialClick() {
    SetRadio(form_->RadioButtonSerial, true);
    SetRadio(form_->RadioButtonNetwork, false);
    UpdateControlStates();
}

void TFormDownload::RadioButtonNetworkClick() {
    SetRadio(form_->RadioButtonSerial, false);
    SetRadio(form_->RadioButtonNetwork, true);
    UpdateControlStates();
}

void TFormDownload::RadioButtonKAZURClick() {
    SetRadio(form_->RadioButtonKAZUR, true);
    SetRadio(form_->RadioButtonVORNE, false);
    form_->EditEvent->setText(
        QString::fromUtf8(ReplaceTemplate(form_->EditEvent->text().toUtf8().toStdString(), true).c_str()));
    UpdateControlStates();
}

void TFormDownload::RadioButtonVORNEClick() {
    SetRadio(form_->RadioButtonKAZUR, false);
    SetRadio(form_->RadioButtonVORNE, true);
    form_->EditEvent->setText(
        QString::fromUtf8(ReplaceTemplate(form_->EditEvent->text().toUtf8().toStdString(), false).c_str()));
    UpdateControlStates();
}

void TFormDownload::ComboBoxSerialChange(int index) {
    form_->EditOtherPort->setVisible(index == OtherPortIndex);
    if (index == OtherPortIndex) {
        form_->EditOtherPort->setFocus();
    }
}

void TFormDownload::CheckBoxMaxSpeedClick() {
    form_->ComboBoxBaudrate->setEnabled(form_->CheckBoxMaxSpeed->isChecked());
}

void TFormDownload::BtnAdvancedClick() {
    for (QWidget* control : std::initializer_list<QWidget*>{
             form_->RadioButtonNetwork, form_->LabelIpAddress, form_->LabelIpPort, form_->EditIpAddress,
             form_->EditPort, form_->LabelAdvice, form_->RadioButtonVORNE, form_->CheckBoxDataVorne,
             form_->CheckBoxMemoryVorne}) {
        control->setEnabled(true);
    }
}

DownloadChoices TFormDownload::ReadChoices() const {
    DownloadChoices choices;
    choices.SerialIndex = form_->ComboBoxSerial->currentIndex();
    choices.OtherPortText = form_->EditOtherPort->text().toUtf8().toStdString();
    choices.BaudrateIndex = form_->ComboBoxBaudrate->currentIndex();
    choices.MaxSpeed = form_->CheckBoxMaxSpeed->isChecked();
    choices.IpAddressText = form_->EditIpAddress->text().toUtf8().toStdString();
    choices.PortText = form_->EditPort->text().toUtf8().toStdString();
    choices.Event = form_->CheckBoxEvent->isChecked();
    choices.Data = form_->CheckBoxData->isChecked();
    choices.Config = form_->CheckBoxConfig->isChecked();
    choices.HistoryVorne = form_->CheckBoxDataVorne->isChecked();
    choices.MemoryVorne = form_->CheckBoxMemoryVorne->isChecked();
    return choices;
}

DownloadProcedure TFormDownload::ChooseProcedure(bool network, bool kazur) {
    if (network) {
        return kazur ? &DownloadKazurNetwork : &DownloadVorneNetwork;
    }
    return kazur ? &DownloadKazurSerial : &DownloadVorneSerial;
}

void TFormDownload::BtnOkClick() {
    if (IsDownloading()) {
        return;
    }
    const std::string name = form_->EditEvent->text().toUtf8().toStdString();
    if (name.empty()) {
        Boxes().ShowMessage(EmptyNameText, DownloadCaption, MessageIcon::Error);
        form_->EditEvent->setFocus();
        return;
    }
    const bool kazur = form_->RadioButtonKAZUR->isChecked();
    if (!ConfirmReplaceExisting(name, kazur, *downloadUi_)) {
        return;
    }
    const std::string stamped = StampBaseName(name, LocalNow());
    std::memset(baseName_, 0, sizeof baseName_);
    std::memcpy(baseName_, stamped.data(), std::min(stamped.size(), sizeof baseName_ - 1));

    context_ = std::make_unique<DownloadContext>();
    context_->Choices = ReadChoices();
    networkRun_ = form_->RadioButtonNetwork->isChecked();
    SetLocked(true);
    worker_->Start(ChooseProcedure(networkRun_, kazur), context_.get(), downloadUi_.get(), baseName_);
}

void TFormDownload::DownloadFinished(DownloadOutcome outcome, bool threw, const QString& failure) {
    SetLocked(false);
    ReleaseProgressWindow();
    emit DownloadEnded(outcome);
    if (threw) {
        // Like a refused input: the failure is shown and the dialog stays as it was.
        Boxes().ShowMessage(failure, ApplicationTitle, MessageIcon::Error);
        return;
    }
    if (outcome == DownloadOutcome::BadInput) {
        return;  // the procedure has said what was wrong; the user may correct it
    }
    if (outcome == DownloadOutcome::LinkNotOpened && networkRun_) {
        Boxes().ShowMessage(
            QString::fromUtf8(Format(NotConnectedText, context_->Choices.IpAddressText.c_str(),
                                     context_->Choices.PortText.c_str())
                                  .c_str()),
            DownloadCaption, MessageIcon::Error);
    }
    setResult(ModalResultOk);
    close();
}

void TFormDownload::SetLocked(bool locked) {
    // While a download runs nothing may start another one, switch what it was started with, or close
    // the dialog under it. Disabling the groups leaves their controls' own states as they are.
    for (QWidget* part : std::initializer_list<QWidget*>{form_->GroupBoxFileName, form_->GroupBoxDownloadType,
                                                         form_->GroupBoxPrtkCode, form_->BtnAdvanced,
                                                         form_->BtnOk, form_->BtnCancel}) {
        part->setEnabled(!locked);
    }
}

void TFormDownload::BtnCancelClick() {
    setResult(ModalResultCancel);
    close();
}

void TFormDownload::keyPressEvent(QKeyEvent* event) {
    // Enter presses Ok, the default button; no key stands for Cancel, so Escape leaves the dialog
    // open: it closes only through Ok, Cancel or its close box.
    if (event->matches(QKeySequence::Cancel)) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TFormDownload::reject() {
    // A rejection closes the dialog the same way as its close box, so the settings are stored.
    close();
}

bool TFormDownload::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate) {
        FormActivate();
    }
    return QDialog::event(event);
}

void TFormDownload::FormActivate() {
    // The progress window is owned by this dialog, so window managers keep it above the dialog and
    // lower it with the dialog when another program comes up; nothing is to be done when the dialog
    // loses the activation. Raising it here is for a window manager that does not stack owned
    // windows; unlike a stay-on-top switch it keeps the native window as it is.
    if (FormProgress != nullptr) {
        FormProgress->raise();
    }
}

void TFormDownload::closeEvent(QCloseEvent* event) {
    if (IsDownloading()) {
        event->ignore();  // the download uses this dialog's data until it ends
        return;
    }
    FormClose();
    event->accept();
    emit Closed();
}

void TFormDownload::FillSettings() {
    const int serialIndex = form_->ComboBoxSerial->currentIndex();
    Settings.Bytes[SettingsOffset::SerialPort] = static_cast<uint8_t>(serialIndex);
    Settings.Bytes[SettingsOffset::Baudrate] = static_cast<uint8_t>(form_->ComboBoxBaudrate->currentIndex());
    StoreText(SettingsOffset::OtherPort, 16,
              serialIndex == OtherPortIndex ? form_->EditOtherPort->text() : QString());
    Settings.Bytes[SettingsOffset::CheckData] = form_->CheckBoxData->isChecked() ? 1 : 0;
    Settings.Bytes[SettingsOffset::CheckEvent] = form_->CheckBoxEvent->isChecked() ? 1 : 0;
    Settings.Bytes[SettingsOffset::CheckConfig] = form_->CheckBoxConfig->isChecked() ? 1 : 0;
    Settings.Bytes[SettingsOffset::CheckDataVorne] = form_->CheckBoxDataVorne->isChecked() ? 1 : 0;
    Settings.Bytes[SettingsOffset::CheckMemoryVorne] = form_->CheckBoxMemoryVorne->isChecked() ? 1 : 0;
    PutSettingsFlags(form_->RadioButtonSerial->isChecked(), form_->RadioButtonKAZUR->isChecked());
    StoreText(SettingsOffset::BaseName, 250, form_->EditEvent->text());
    StoreText(SettingsOffset::IpAddress, 32, form_->EditIpAddress->text());
    StoreText(SettingsOffset::IpPort, 12, form_->EditPort->text());
}

void TFormDownload::FormClose() {
    FillSettings();
    SaveSettings();  // a failure to store is not shown: the next run starts from the defaults
}
