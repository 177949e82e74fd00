#include <windows.h>

#include "win32/DialogProgress.h"
#include "win32/MessageBoxes.h"
#include "win32/WindowDownloadUi.h"

namespace ondravel {

const unsigned DownloadUiCallMessage = WM_APP + 1;

namespace {

// Null becomes an empty string, since a std::string must not be built from a null pointer.
std::string Text(const char* text) {
    return text != nullptr ? text : "";
}

}  // namespace

struct WindowDownloadUi::Call {
    enum class Kind { Message, Question, Progress };
    explicit Call(Kind what, const char* callText = nullptr, const char* callCaption = nullptr,
                  MessageIcon callIcon = MessageIcon::Error, int callMaximum = 0,
                  ProgressChange callChange = ProgressChange::Opened)
        : kind(what),
          text(Text(callText)),
          caption(Text(callCaption)),
          icon(callIcon),
          maximum(callMaximum),
          change(callChange) {}

    Kind kind;
    std::string text;
    std::string caption;
    MessageIcon icon;
    int maximum;
    ProgressChange change;
    // Stays false until CarryOut stores an answer, so a question that nobody answered counts as
    // No.
    bool result = false;
};

WindowDownloadUi::WindowDownloadUi(WindowHandle dialog, TFormProgress& progress)
    : dialog_(dialog), progress_(progress), guiThread_(GetCurrentThreadId()) {
    // Auto-reset: each wait takes the signal of its own call.
    done_.Reset(CreateEventW(nullptr, FALSE, FALSE, nullptr));
}

// The flag goes up before the signal, so that the worker let go here finds it set at its next
// call.
void WindowDownloadUi::Abandon() {
    abandoned_ = true;
    if (done_.Held()) {
        SetEvent(done_.Get());  // a posted call will not be carried out: its window is going away
    }
}

bool WindowDownloadUi::Perform(const Call& call) {
    switch (call.kind) {
        case Call::Kind::Message:
            ondravel::ShowMessageBox(call.text, call.caption, call.icon);
            return true;
        case Call::Kind::Question:
            return AskYesNoBox(call.text, call.caption);
        case Call::Kind::Progress:
            return ChangeProgressWindow(call);
    }
    return false;
}

// The window counts its own steps, as Progress does.
bool WindowDownloadUi::ChangeProgressWindow(const Call& call) {
    switch (call.change) {
        case ProgressChange::Opened:
            return progress_.Open(dialog_, call.caption, call.maximum);
        case ProgressChange::Stepped:
            progress_.UpdateProgress(call.text);
            return true;
        case ProgressChange::Reset:
            progress_.Reset(call.text, call.maximum);
            return true;
        case ProgressChange::Released:
            progress_.Release();
            return true;
    }
    return false;
}

bool WindowDownloadUi::Run(Call& call) {
    if (abandoned_) {
        return false;
    }
    // Posting and waiting here would block the very thread that has to carry the call out.
    if (GetCurrentThreadId() == guiThread_) {
        return Perform(call);
    }
    // Held until the wait is over, as the one event serves every call: two waiting workers could
    // take each other's signal.
    std::lock_guard<std::mutex> lock(mutex_);
    if (!done_.Held() || !PostMessageW(dialog_, DownloadUiCallMessage, 0, reinterpret_cast<LPARAM>(&call))) {
        return false;  // the dialog is gone: nothing would carry the call out
    }
    WaitForSingleObject(done_.Get(), INFINITE);
    return call.result;
}

void WindowDownloadUi::CarryOut(long long call) {
    auto* posted = reinterpret_cast<Call*>(call);
    // The result must be stored before the event is set: after that the worker may return and its
    // Call is gone, so `posted` is not touched again.
    posted->result = !abandoned_ && Perform(*posted);
    SetEvent(done_.Get());
}

void WindowDownloadUi::ShowMessageBox(const char* text, const char* caption, MessageIcon icon) {
    Call call(Call::Kind::Message, text, caption, icon);
    Run(call);
}

bool WindowDownloadUi::AskYesNo(const char* text, const char* caption) {
    Call call(Call::Kind::Question, text, caption);
    return Run(call);
}

bool WindowDownloadUi::ShowProgress(ProgressChange change, const ProgressState& state) {
    Call call(Call::Kind::Progress, state.text, state.caption, MessageIcon::Error, state.maximum, change);
    return Run(call);
}

}  // namespace ondravel
