#pragma once
// Message boxes and yes/no questions of the window program, all without an owner window. The program
// shows them with QMessageBox; a test puts in a presenter that records and answers them.

#include <QString>
#include <memory>

#include "app/DownloadUi.h"

class QMessageBox;

namespace ondravel {

class BoxPresenter {
  public:
    virtual ~BoxPresenter() = default;
    // A box with an OK button, waited for.
    virtual void ShowMessage(const QString& text, const QString& caption, MessageIcon icon) = 0;
    // Yes and No buttons with the question icon; true for Yes.
    virtual bool AskYesNo(const QString& text, const QString& caption) = 0;
};

// The presenter in use: the QMessageBox one unless another was put in place.
BoxPresenter& Boxes();

// Puts `presenter` in place; null brings back the QMessageBox one. The caller keeps ownership.
void SetBoxPresenter(BoxPresenter* presenter);

// The box the program shows: the dialog's font, an OK button (Yes and No, Yes the default, for the
// question icon), and at least as wide as its caption needs in the title bar.
std::unique_ptr<QMessageBox> MakeMessageBox(MessageIcon icon, const QString& caption, const QString& text);
// The width a window needs for `caption` in its title bar.
int CaptionRoom(const QString& caption);

}  // namespace ondravel
