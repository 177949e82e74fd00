#include "gui/DialogProgress.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>

#include "form/DialogLayout.h"
#include "gui/DialogStyle.h"

TFormProgress* FormProgress = nullptr;

namespace {

QRect Rect(const FormRect& place) {
    return QRect(place.Left, place.Top, place.Width, place.Height);
}

// A dialog frame with a title but no close, minimise or maximise button. No stay-on-top flag: changing
// it would make Qt rebuild the native window; being owned by the dialog keeps the window above it.
constexpr Qt::WindowFlags ProgressFlags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;

}  // namespace

TFormProgress::TFormProgress(const QString& text, bool showCancel, QWidget* owner)
    : QWidget(owner, ProgressFlags) {
    InitDialogResources();
    setObjectName("FormProgress");
    setFont(DialogFont());
    setFixedSize(ProgressClientWidth, ProgressClientHeight);
    // Showing or re-flagging the window must not take the focus from the dialog the user works in.
    setAttribute(Qt::WA_ShowWithoutActivating);

    Label1 = new QLabel(this);
    Label1->setObjectName("Label1");
    Label1->move(ProgressLabelPlace.Left, ProgressLabelPlace.Top);

    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName("ProgressBar1");
    ProgressBar1->setGeometry(Rect(ProgressBarPlace));
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);

    BtnCancel = new QPushButton(DialogIcon("cancel"), "Cancel", this);
    BtnCancel->setObjectName("BtnCancel");
    BtnCancel->setGeometry(Rect(ProgressCancelPlace));
    BtnCancel->setVisible(showCancel);
    connect(BtnCancel, &QPushButton::clicked, this, [this] { BtnCancelClick(); });

    setWindowTitle(text);
    Label1->setText(text);
    Label1->adjustSize();
    CenterOnScreen(this);
}

void TFormProgress::UpdateProgress(const QString& text) {
    // The bar repaints itself at once when the step shows (it moves by a pixel or more).
    ProgressBar1->setValue(std::min(ProgressBar1->value() + 1, ProgressBar1->maximum()));
    if (Label1->text() != text) {
        Label1->setText(text);
        Label1->adjustSize();
        Label1->repaint();
    }
}

void TFormProgress::Reset(const QString& text, int maximum) {
    ProgressBar1->setRange(0, maximum);
    ProgressBar1->setValue(0);
    Label1->setText(text);
    Label1->adjustSize();
    ProgressBar1->repaint();
    Label1->repaint();
}

void TFormProgress::closeEvent(QCloseEvent* event) {
    // A window manager may still send a close request (Alt+F4, its window menu). The download releases
    // the window itself when it ends; a window that is not the open one may go.
    if (FormProgress == this) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

void TFormProgress::BtnCancelClick() {
    CancelRequested = true;
}
