#pragma once
// The progress window of a download: a message line, a bar that advances one step at a time and a
// Cancel button that this system keeps hidden. A top-level window owned by (transient for) the main
// dialog: window managers keep it above the dialog and lower it with the dialog, so it is above the
// program's own window without being above other programs. Built from the form's design
// (form/ProgressLayout.h): the window and its controls have the object names of the design.

#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;

namespace ondravel {

class TFormProgress : public QWidget {
    Q_OBJECT

  public:
    // Title and Label1 show `text`; Cancel is shown only when `showCancel` is true. `owner`: the window
    // it stays above.
    TFormProgress(const QString& text, bool showCancel, QWidget* owner = nullptr);

    // One step: the bar advances by one (staying full past its maximum) and is repainted; the label is
    // set and repainted only when `text` differs from what it shows.
    void UpdateProgress(const QString& text);
    // Label to `text`, the bar to 0 of 0..maximum, both repainted at once.
    void Reset(const QString& text, int maximum);

    QLabel* Label1 = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QPushButton* BtnCancel = nullptr;
    bool CancelRequested = false;

  protected:
    // Refused while a download shows its progress here: nothing else would show it.
    void closeEvent(QCloseEvent* event) override;

  private:
    void BtnCancelClick();
};

// The one open progress window, null when none is open.
extern TFormProgress* FormProgress;

}  // namespace ondravel
