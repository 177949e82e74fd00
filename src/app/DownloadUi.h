#pragma once

namespace ondravel {

// What a download needs from its front end: message boxes, a yes/no question and the progress window.
// The window program carries these out on the GUI thread; the command-line program on the terminal.
// Every call returns only when it has been carried out (a box has been acknowledged).

enum class MessageIcon { Error, Information, Question };

// Texts and captions used by every download.
extern const char* const DownloadCaption;  // "Kazur history donwload"

class DownloadUi {
  public:
    virtual ~DownloadUi() = default;

    // A message box without an owner window, with an OK button. (Not named MessageBox: <windows.h>
    // turns that name into MessageBoxA or MessageBoxW in whichever file includes it.)
    virtual void ShowMessageBox(const char* text, const char* caption, MessageIcon icon) = 0;

    // A question box with Yes and No buttons and the question icon; true for Yes.
    virtual bool AskYesNo(const char* text, const char* caption) = 0;

    // Creates and shows the progress window with `caption` as title and label, Cancel hidden, the bar
    // at 0 of 0..maximum. False when the window could not be made (the front end has told the user);
    // the download then goes on without a window.
    virtual bool ProgressOpen(const char* caption, int maximum) = 0;

    // One step: the bar advances by one (staying full past its maximum), the label shows `text`
    // (repainted only when it changes), and the front end gets to handle pending input.
    virtual void ProgressStep(const char* text) = 0;

    // Sets the label to `text`, the bar to 0 of 0..maximum, and repaints both at once.
    virtual void ProgressReset(const char* text, int maximum) = 0;

    // Releases the open progress window.
    virtual void ProgressRelease() = 0;
};

}  // namespace ondravel
