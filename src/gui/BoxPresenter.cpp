#include "gui/BoxPresenter.h"

#include <QMessageBox>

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

class MessageBoxPresenter : public BoxPresenter {
  public:
    void ShowMessage(const QString& text, const QString& caption, MessageIcon icon) override {
        QMessageBox box(BoxIcon(icon), caption, text, QMessageBox::Ok);
        box.exec();
    }

    bool AskYesNo(const QString& text, const QString& caption) override {
        QMessageBox box(QMessageBox::Question, caption, text, QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
        // Closing the box any other way than with Yes is a No.
        return box.exec() == QMessageBox::Yes;
    }
};

MessageBoxPresenter messageBoxes;
BoxPresenter* current = &messageBoxes;

}  // namespace

BoxPresenter& Boxes() {
    return *current;
}

void SetBoxPresenter(BoxPresenter* presenter) {
    current = presenter != nullptr ? presenter : &messageBoxes;
}
