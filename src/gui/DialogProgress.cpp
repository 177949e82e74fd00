#include "gui/DialogProgress.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>

#include "form/ProgressLayout.h"
#include "gui/WindowLook.h"

namespace ondravel {

TFormProgress* FormProgress = nullptr;

namespace {

// Gives `widget` the name and place of `control` in the design; a label sized to its text only its
// place, its size following its text.
template <typename Widget>
Widget* Placed(Widget* widget, ProgressControl control) {
    const ProgressControlPlace& place = ProgressPlaceOf(control);
    widget->setObjectName(place.Name);
    if ((place.Style & ControlStyle::SizedToText) != 0) {
        widget->move(place.Place.Left, place.Place.Top);
    } else {
        widget->setGeometry(place.Place.Left, place.Place.Top, place.Place.Width, place.Place.Height);
    }
    return widget;
}

QString CaptionOf(ProgressControl control) {
    return QString::fromUtf8(ProgressPlaceOf(control).Caption);
}

// A dialog frame with a title but no close, minimise or maximise button. No stay-on-top flag: changing
// it would make Qt rebuild the native window; being owned by the dialog keeps the window above it.
constexpr Qt::WindowFlags ProgressFlags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;

}  // namespace

TFormProgress::TFormProgress(const QString& text, bool showCancel, QWidget* owner)
    : QWidget(owner, ProgressFlags) {
    InitDialogResources();
    setObjectName(ProgressWindowName);
    setFont(DialogFont());
    setFixedSize(ProgressClientWidth, ProgressClientHeight);
    // Showing or re-flagging the window must not take the focus from the dialog the user works in.
    setAttribute(Qt::WA_ShowWithoutActivating);

    Label1 = Placed(new QLabel(CaptionOf(ProgressControl::Label1), this), ProgressControl::Label1);

    ProgressBar1 = Placed(new QProgressBar(this), ProgressControl::ProgressBar1);
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);

    const char* glyph = ProgressPlaceOf(ProgressControl::BtnCancel).Glyph;
    BtnCancel = Placed(new QPushButton(DialogIcon(glyph), CaptionOf(ProgressControl::BtnCancel), this),
                       ProgressControl::BtnCancel);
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

}  // namespace ondravel
