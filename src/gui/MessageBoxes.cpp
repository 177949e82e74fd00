#include "gui/MessageBoxes.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>

#include "gui/WindowLook.h"

namespace ondravel {

namespace {

QMessageBox::Icon BoxIcon(MessageIcon icon) {
    switch (icon) {
        case MessageIcon::Information:
            return QMessageBox::Information;
        case MessageIcon::Question:
            return QMessageBox::Question;
        case MessageIcon::Error:
            break;
    }
    return QMessageBox::Critical;
}

// Besides the caption, a title bar holds the window's icon, its close button and the frame's margins.
constexpr int TitleBarExtras = 96;

class QtMessageBoxes : public MessageBoxes {
  public:
    void ShowMessage(const QString& text, const QString& caption, MessageIcon icon) override {
        MakeMessageBox(icon, caption, text)->exec();
    }

    bool AskYesNo(const QString& text, const QString& caption) override {
        const std::unique_ptr<QMessageBox> box = MakeMessageBox(MessageIcon::Question, caption, text);
        // Closing the box any other way than with Yes is a No.
        return box->exec() == QMessageBox::Yes;
    }
};

QtMessageBoxes qtBoxes;
MessageBoxes* current = &qtBoxes;

}  // namespace

int CaptionRoom(const QString& caption) {
    QFont titleFont = DialogFont();
    titleFont.setBold(true);  // window managers draw titles in bold, usually a little larger
    return QFontMetrics(titleFont).horizontalAdvance(caption) * 5 / 4 + TitleBarExtras;
}

std::unique_ptr<QMessageBox> MakeMessageBox(MessageIcon icon, const QString& caption, const QString& text) {
    const bool question = icon == MessageIcon::Question;
    auto box = std::make_unique<QMessageBox>(BoxIcon(icon), caption, text,
                                             question ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok);
    box->setFont(DialogFont());
    if (question) {
        box->setDefaultButton(QMessageBox::Yes);
    }
    // A short text makes a narrow box, and the window manager would cut its caption. QMessageBox sets
    // its own size when shown, so the room is held by a spacer under its contents.
    if (auto* grid = qobject_cast<QGridLayout*>(box->layout())) {
        grid->addItem(new QSpacerItem(CaptionRoom(caption), 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                      grid->rowCount(), 0, 1, grid->columnCount());
    }
    return box;
}

MessageBoxes& Boxes() {
    return *current;
}

void SetMessageBoxes(MessageBoxes* boxes) {
    current = boxes != nullptr ? boxes : &qtBoxes;
}

}  // namespace ondravel
