#pragma once

namespace ondravel {

// What a download needs from its front end: message boxes, a yes/no question and the progress window.
// The window program carries these out on the GUI thread; the command-line program on the terminal.
// Every call returns only when it has been carried out (a box has been acknowledged).

enum class MessageIcon { Error, Information, Question };

// Texts and captions used by every download.
extern const char* const DownloadCaption;  // "Kazur history donwload"

// What has just happened to the download's one progress window, and what a window does about it.
enum class ProgressChange {
    // Make and show the window with the caption as title and label, Cancel hidden, the bar at 0 of
    // 0..maximum; one that is still open is released first.
    Opened,
    // The bar one step on (already counted, and held at the maximum, by Progress), the label showing
    // the text (repainted only when the text changes); the front end gets to handle pending input.
    Stepped,
    // The label to the text, the bar to 0 of 0..maximum, both repainted at once.
    Reset,
    // Release the window: it is gone.
    Released,
};

// The progress window's whole state after a change. The texts are valid for the call only.
struct ProgressState {
    const char* caption;  // the title the window was opened with
    // The label's text this change shows: the caption for Opened, the text Progress::Step or Reset was
    // given, empty for Released.
    const char* text;
    int position;  // 0..maximum
    int maximum;
};

class DownloadUi {
  public:
    virtual ~DownloadUi() = default;

    // A message box without an owner window, with an OK button. (Not named MessageBox: <windows.h>
    // turns that name into MessageBoxA or MessageBoxW in whichever file includes it.)
    virtual void ShowMessageBox(const char* text, const char* caption, MessageIcon icon) = 0;

    // A question box with Yes and No buttons and the question icon; true for Yes.
    virtual bool AskYesNo(const char* text, const char* caption) = 0;

    // The progress window has changed (Progress keeps its state and makes every change): the front
    // end shows it. False only for Opened, when the window could not be made (the front end has told
    // the user); the download then goes on without a window.
    virtual bool ShowProgress(ProgressChange change, const ProgressState& state) = 0;
};

}  // namespace ondravel
