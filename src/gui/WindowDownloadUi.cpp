#include "gui/WindowDownloadUi.h"

#include <QProgressBar>
#include <QThread>
#include <memory>

#include "gui/DialogProgress.h"
#include "gui/MessageBoxes.h"

namespace ondravel {

namespace {

QString Text(const char* text) {
    return QString::fromUtf8(text != nullptr ? text : "");
}

// One call handed to the GUI thread; shared, so that it may outlive an abandoned wait.
struct GuiCall {
    std::function<bool()> work;
    bool finished = false;
    bool result = false;
};

// On the GUI thread: the one progress window (FormProgress) made, stepped, reset or released. The
// window counts its own steps, as Progress does.
bool ChangeProgressWindow(ProgressChange change, const QString& caption, const QString& text, int maximum,
                          QWidget* owner) {
    switch (change) {
        case ProgressChange::Opened:
            ReleaseProgressWindow();
            FormProgress = new TFormProgress(caption, false, owner);
            FormProgress->ProgressBar1->setRange(0, maximum);
            FormProgress->ProgressBar1->setValue(0);
            FormProgress->show();
            return true;
        case ProgressChange::Stepped:
            if (FormProgress != nullptr) {
                FormProgress->UpdateProgress(text);
            }
            return true;
        case ProgressChange::Reset:
            if (FormProgress != nullptr) {
                FormProgress->Reset(text, maximum);
            }
            return true;
        case ProgressChange::Released:
            ReleaseProgressWindow();
            return true;
    }
    return false;
}

}  // namespace

WindowDownloadUi::WindowDownloadUi(QWidget* owner) : owner_(owner) {}

WindowDownloadUi::~WindowDownloadUi() {
    Abandon();
}

void WindowDownloadUi::Abandon() {
    std::lock_guard<std::mutex> lock(mutex_);
    abandoned_ = true;
    done_.notify_all();
}

bool WindowDownloadUi::OnGuiThread(std::function<bool()> work) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (abandoned_) {
            return false;
        }
    }
    if (QThread::currentThread() == receiver_.thread()) {
        return work();
    }
    auto call = std::make_shared<GuiCall>();
    call->work = std::move(work);
    QMetaObject::invokeMethod(
        &receiver_,
        [this, call] {
            {
                std::lock_guard<std::mutex> lock(mutex_);
                if (abandoned_) {
                    return;
                }
            }
            const bool result = call->work();
            std::lock_guard<std::mutex> lock(mutex_);
            call->result = result;
            call->finished = true;
            done_.notify_all();
        },
        Qt::QueuedConnection);
    std::unique_lock<std::mutex> lock(mutex_);
    ++waiting_;
    done_.wait(lock, [&] { return call->finished || abandoned_; });
    --waiting_;
    return call->finished && call->result;
}

bool WindowDownloadUi::IsWaitingForGuiThread() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return waiting_ > 0;
}

void WindowDownloadUi::ShowMessageBox(const char* text, const char* caption, MessageIcon icon) {
    OnGuiThread([text = Text(text), caption = Text(caption), icon] {
        Boxes().ShowMessage(text, caption, icon);
        return true;
    });
}

bool WindowDownloadUi::AskYesNo(const char* text, const char* caption) {
    return OnGuiThread(
        [text = Text(text), caption = Text(caption)] { return Boxes().AskYesNo(text, caption); });
}

bool WindowDownloadUi::ShowProgress(ProgressChange change, const ProgressState& state) {
    return OnGuiThread(
        [change, caption = Text(state.caption), text = Text(state.text), maximum = state.maximum,
         owner = owner_] { return ChangeProgressWindow(change, caption, text, maximum, owner); });
}

void ReleaseProgressWindow() {
    if (FormProgress == nullptr) {
        return;
    }
    FormProgress->hide();
    FormProgress->deleteLater();
    FormProgress = nullptr;
}

}  // namespace ondravel
