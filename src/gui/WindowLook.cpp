#include "gui/WindowLook.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

// The resource initialiser lives in the global namespace of the library that holds the file,
// outside the project's namespace.
static void InitOndravelResources() {
    Q_INIT_RESOURCE(ondravel);
}

namespace ondravel {

namespace {

// 8 point at 96 dots per inch: a character height of 11 pixels, whatever the screen's resolution,
// because the controls are placed in pixels.
constexpr int DialogFontPixels = 11;

}  // namespace

void InitDialogResources() {
    static const bool done = (InitOndravelResources(), true);
    (void)done;
}

QFont DialogFont() {
    // The controls are sized for Tahoma. Without it, a sans of Arial's widths keeps every caption
    // inside its control; the platform's default sans is the last resort.
    for (const char* family : {"Tahoma", "Arial", "Liberation Sans", "Nimbus Sans", "Helvetica"}) {
        if (QFontDatabase::hasFamily(family)) {
            QFont font(family);
            font.setPixelSize(DialogFontPixels);
            return font;
        }
    }
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(DialogFontPixels);
    return font;
}

QIcon DialogIcon(const char* name) {
    InitDialogResources();
    return QIcon(QString(":/icons/%1.png").arg(name));
}

QPixmap DialogPicture(const char* name) {
    InitDialogResources();
    return QPixmap(QString(":/icons/%1.png").arg(name));
}

void CenterOnScreen(QWidget* window) {
    const QScreen* screen = window->screen() != nullptr ? window->screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        return;
    }
    const QRect area = screen->availableGeometry();
    window->move(area.center() - QPoint(window->width() / 2, window->height() / 2));
}

}  // namespace ondravel
