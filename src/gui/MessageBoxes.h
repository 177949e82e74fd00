#pragma once
// The program's message boxes and yes/no questions, all without an owner window. The program shows them
// with QMessageBox; a test puts in message boxes of its own that record and answer them.

#include <QString>
#include <memory>

#include "download/DownloadUi.h"

class QMessageBox;

namespace ondravel {

class MessageBoxes {
  public:
    virtual ~MessageBoxes() = default;
    // A box with an OK button, waited for.
    virtual void ShowMessage(const QString& text, const QString& caption, MessageIcon icon) = 0;
    // Yes and No buttons with the question icon; true for Yes.
    virtual bool AskYesNo(const QString& text, const QString& caption) = 0;
};

// The message boxes in use: the QMessageBox ones unless others were put in place.
MessageBoxes& Boxes();

// Puts `boxes` in place; null brings back the QMessageBox ones. The caller keeps ownership.
void SetMessageBoxes(MessageBoxes* boxes);

// The box the program shows: the dialog's font, an OK button (Yes and No, Yes the default, for the
// question icon), and at least as wide as its caption needs in the title bar.
std::unique_ptr<QMessageBox> MakeMessageBox(MessageIcon icon, const QString& caption, const QString& text);
// The width a window needs for `caption` in its title bar.
int CaptionRoom(const QString& caption);

}  // namespace ondravel
