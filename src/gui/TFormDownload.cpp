#include "gui/TFormDownload.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>

#include "base/Trace.h"
#include "download/DownloadUi.h"
#include "form/DialogLayout.h"
#include "form/FormSettings.h"
#include "form/FoundUps.h"
#include "gui/DialogProgress.h"
#include "gui/FindUpsWindow.h"
#include "gui/MessageBoxes.h"
#include "gui/WindowDownloadUi.h"
#include "gui/WindowLook.h"
#include "link/SerialPortList.h"

namespace ondravel {

TFormDownload* FormDownload = nullptr;

namespace {

// Fixed single border with the system menu, the minimise box and the close box; no maximise. An
// ordinary top-level window (not a dialog-type one, which Qt makes transient for a hidden leader
// window), so that it has its own taskbar entry like any program's main window.
constexpr Qt::WindowFlags DialogFlags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                        Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                                        Qt::WindowCloseButtonHint;

QString Utf8(const std::string& text) {
    return QString::fromUtf8(text.c_str());
}

std::string Utf8(const QString& text) {
    return text.toUtf8().toStdString();
}

}  // namespace

TFormDownload::TFormDownload(QWidget* owner)
    : QDialog(owner, DialogFlags),
      context_(new DownloadContext(ProcessTrace(), environment_)),
      downloadUi_(new WindowDownloadUi(this)),
      worker_(new DownloadWorker) {
    InitDialogResources();
    setFont(DialogFont());
    controls_ = BuildDialogControls(this);
    setWindowIcon(DialogIcon("ondravel"));
    setFixedSize(DialogClientWidth, DialogClientHeight);
    // "Find UPS..." without a control of its own: the dialog's context menu holds it, and its shortcut
    // works wherever the focus is in the dialog.
    findUps_ = new QAction(QString::fromUtf8(FindUpsMenuText), this);
    findUps_->setShortcut(QKeySequence(QString::fromUtf8(FindUpsShortcutText)));
    findUps_->setShortcutContext(Qt::WindowShortcut);
    addAction(findUps_);
    setContextMenuPolicy(Qt::ActionsContextMenu);
    ConnectHandlers();

    setWindowTitle(Utf8(DialogTitle()));
    state_ = OpenDownloadForm();
    Render();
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

template <typename Handler>
void TFormDownload::Handle(Handler handler) {
    ReadWidgets();
    handler();
    Render();
}

void TFormDownload::ConnectHandlers() {
    connect(WidgetOf<QPushButton>(Control::BtnEvent), &QPushButton::clicked, this,
            [this] { BtnEventClick(); });
    connect(WidgetOf<QPushButton>(Control::BtnAdvanced), &QPushButton::clicked, this,
            [this] { Handle([this] { BtnAdvancedClick(state_); }); });
    connect(findUps_, &QAction::triggered, this, [this] { FindUpsClick(); });
    connect(WidgetOf<QPushButton>(Control::BtnOk), &QPushButton::clicked, this, [this] { BtnOkClick(); });
    connect(WidgetOf<QPushButton>(Control::BtnCancel), &QPushButton::clicked, this,
            [this] { BtnCancelClick(); });
    for (Control radio : {Control::RadioButtonSerial, Control::RadioButtonNetwork, Control::RadioButtonKAZUR,
                          Control::RadioButtonVORNE}) {
        ConnectRadio(radio);
    }
    // Only a choice made by the user, not a selection set by the program.
    connect(WidgetOf<QComboBox>(Control::ComboBoxSerial), &QComboBox::activated, this, [this](int index) {
        bool focusOtherPort = false;
        Handle([&] { focusOtherPort = ComboBoxSerialChange(state_, index); });
        if (focusOtherPort) {
            Widget(Control::EditOtherPort)->setFocus();
        }
    });
    connect(WidgetOf<QCheckBox>(Control::CheckBoxMaxSpeed), &QCheckBox::toggled, this,
            [this](bool ticked) { Handle([&] { CheckBoxMaxSpeedClick(state_, ticked); }); });
    // Whatever the user types, ticks or picks reaches the state at once (the view's own changes are
    // made with signals blocked).
    for (int i = 1; i < ControlCount; ++i) {
        QWidget* widget = Widget(ControlAt(i));
        switch (KindOf(ControlAt(i))) {
            case ControlKind::Edit:
                connect(static_cast<QLineEdit*>(widget), &QLineEdit::textChanged, this,
                        [this] { ReadWidgets(); });
                break;
            case ControlKind::CheckBox:
                connect(static_cast<QCheckBox*>(widget), &QCheckBox::toggled, this,
                        [this] { ReadWidgets(); });
                break;
            case ControlKind::DropDownList:
                connect(static_cast<QComboBox*>(widget), &QComboBox::currentIndexChanged, this,
                        [this] { ReadWidgets(); });
                break;
            default:
                break;
        }
    }
    connect(worker_.get(), &DownloadWorker::Finished, this,
            [this](DownloadOutcome outcome, bool threw, const QString& failure) {
                DownloadFinished(outcome, threw, failure);
            });
}

void TFormDownload::ConnectRadio(Control radio) {
    // The widgets' own changes are the user's (the view renders with signals blocked). The button the
    // user sets runs its handler; its partner, cleared by their group at the same time, runs none.
    auto* button = static_cast<QRadioButton*>(Widget(radio));
    connect(button, &QRadioButton::toggled, this, [this, radio](bool set) {
        if (set) {
            Handle([&] { ClickRadio(state_, radio); });
        }
    });
}

void TFormDownload::ReadWidgets() {
    for (int i = 1; i < ControlCount; ++i) {
        const Control control = ControlAt(i);
        QWidget* widget = Widget(control);
        switch (KindOf(control)) {
            case ControlKind::Edit:
                PutText(state_, control, Utf8(static_cast<QLineEdit*>(widget)->text()));
                break;
            case ControlKind::CheckBox:
                PutChecked(state_, control, static_cast<QCheckBox*>(widget)->isChecked());
                break;
            case ControlKind::DropDownList:
                PutSelection(state_, control, static_cast<QComboBox*>(widget)->currentIndex());
                break;
            default:
                break;
        }
    }
}

void TFormDownload::Render() {
    findUps_->setEnabled(!state_.Locked);
    for (int i = 1; i < ControlCount; ++i) {
        const Control control = ControlAt(i);
        QWidget* widget = Widget(control);
        const QSignalBlocker blocker(widget);
        widget->setEnabled(IsEnabled(state_, control));
        const bool shown = IsShown(state_, control);
        if (widget->isVisibleTo(this) != shown) {
            widget->setVisible(shown);
        }
        switch (KindOf(control)) {
            case ControlKind::Edit: {
                auto* edit = static_cast<QLineEdit*>(widget);
                const QString text = Utf8(TextOf(state_, control));
                if (edit->text() != text) {
                    edit->setText(text);  // only a change: the cursor of an unchanged edit stays
                }
                break;
            }
            case ControlKind::CheckBox:
                static_cast<QAbstractButton*>(widget)->setChecked(IsChecked(state_, control));
                break;
            case ControlKind::RadioButton: {
                // Setting one button of a pair clears the other (their group does); only the set one
                // is in the Tab chain.
                const bool set = IsChecked(state_, control);
                static_cast<QAbstractButton*>(widget)->setChecked(set);
                widget->setFocusPolicy(set ? Qt::StrongFocus : Qt::ClickFocus);
                break;
            }
            case ControlKind::DropDownList:
                static_cast<QComboBox*>(widget)->setCurrentIndex(SelectionOf(state_, control));
                break;
            default:
                break;
        }
    }
}

void TFormDownload::BtnEventClick() {
    ReadWidgets();
    const EventFileRequest request = ondravel::BtnEventClick(state_);
    QFileDialog dialog(this, Utf8(request.Title), Utf8(request.Folder));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::AnyFile);  // an existing file, or a new name typed by the user
    dialog.selectFile(Utf8(request.FileName));
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
        EventFileChosen(state_, Utf8(dialog.selectedFiles().first()));
    }
    Render();
}

void TFormDownload::FindUpsClick() {
    if (IsDownloading() || state_.Locked) {
        return;
    }
    ReadWidgets();  // the address typed so far is identified too
    FindUpsWindow finder(this, FinderLines(ListSerialPorts(), state_), environment_, serialQuietUntil_);
    const bool picked = finder.exec() == QDialog::Accepted;
    serialQuietUntil_ = finder.SerialPortQuietUntil();
    if (picked) {
        PickFoundLine(state_, finder.Picked());
    }
    Render();
}

void TFormDownload::BtnOkClick() {
    if (IsDownloading()) {
        return;
    }
    ReadWidgets();
    const OkDecision decision = ondravel::BtnOkClick(state_, *downloadUi_);
    Render();
    switch (decision.Result) {
        case PlanResult::Refused:
            Widget(Control::EditEvent)->setFocus();
            return;
        case PlanResult::NotReplaced:
        case PlanResult::NotRemoved:
            return;
        case PlanResult::Run:
            break;
    }
    run_ = decision;
    context_ = std::make_unique<DownloadContext>(ProcessTrace(), environment_);
    context_->SerialPortQuietUntil = serialQuietUntil_;
    worker_->Start(&run_, context_.get(), downloadUi_.get());
}

void TFormDownload::DownloadFinished(DownloadOutcome outcome, bool threw, const QString& failure) {
    const AfterDownload after = DecideAfterDownload(state_, run_, outcome, threw, Utf8(failure));
    Render();
    ReleaseProgressWindow();
    emit DownloadEnded(outcome);
    if (after.ShowBox) {
        Boxes().ShowMessage(Utf8(after.BoxText), after.BoxCaption, MessageIcon::Error);
    }
    if (!after.Close) {
        return;
    }
    setResult(ModalResultOk);
    close();
}

void TFormDownload::BtnCancelClick() {
    if (IsDownloading() || !MayClose(state_)) {
        return;  // the download uses this dialog's data until it ends
    }
    setResult(ModalResultCancel);
    close();
}

void TFormDownload::reject() {
    // Escape: Cancel, as a dialog's Escape key is (Enter is Ok, the default button). An open list or
    // box takes the key first and closes itself.
    BtnCancelClick();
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
    if (IsDownloading() || !MayClose(state_)) {
        event->ignore();  // the download uses this dialog's data until it ends
        return;
    }
    FormClose();
    event->accept();
    emit Closed();
}

void TFormDownload::FormClose() {
    ReadWidgets();
    CloseDownloadForm(state_);  // a failure to store is not shown: the next run starts from the defaults
}

}  // namespace ondravel
