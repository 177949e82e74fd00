#pragma once
// The progress window of a download: a message line, a bar that advances one step at a time and a
// Cancel button that this system keeps hidden. A top-level window of its own, above the others while
// the main dialog is active.

#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;

class TFormProgress : public QWidget {
    Q_OBJECT

  public:
    // Title and Label1 show `text`; Cancel is shown only when `showCancel` is true.
    TFormProgress(const QString& text, bool showCancel, QWidget* owner = nullptr);

    // One step: the bar advances by one (staying full past its maximum) and is repainted; the label is
    // set and repainted only when `text` differs from what it shows.
    void UpdateProgress(const QString& text);
    // Label to `text`, the bar to 0 of 0..maximum, both repainted at once.
    void Reset(const QString& text, int maximum);
    // Top-most or not; shown, with position and size unchanged.
    void SetTopMost(bool topMost);
    bool IsTopMost() const;

    QLabel* Label1 = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QPushButton* BtnCancel = nullptr;
    bool CancelRequested = false;

  private:
    void BtnCancelClick();
};

// The one open progress window, null when none is open.
extern TFormProgress* FormProgress;
