#pragma once
// The main window: the user picks the output name, the link to the UPS, the protocol family and the
// kinds of records, and presses Ok. The download runs on a worker thread while the dialog waits,
// locked; the dialog then closes, which ends the program. Closing stores the link choices.
// A view of the portable download form: its widgets are built from the form's design (DialogControls.h);
// it copies them into the form's state, lets the form's handlers change the state, and shows the state
// again; the dialog's rules are all the form's.
// Error convention of the window program: every error the user sees is a box (MessageBoxes), the
// download's through its WindowDownloadUi; an exception that ends the download on the worker thread is shown
// in a box and the dialog stays open (DecideAfterDownload); one thrown by an event handler ends the
// event loop and is reported by start-up (OndravelApplication.h). Nothing of its own is thrown.

#include <QAction>
#include <QDialog>
#include <array>
#include <chrono>
#include <memory>

#include "download/DownloadContext.h"
#include "form/DialogTexts.h"
#include "form/DownloadForm.h"
#include "form/OkSequence.h"
#include "gui/DialogControls.h"
#include "gui/DownloadWorker.h"
#include "link/SystemEnvironment.h"

namespace ondravel {

class WindowDownloadUi;

class TFormDownload : public QDialog {
    Q_OBJECT

  public:
    static constexpr int ModalResultOk = ondravel::ModalResultOk;
    static constexpr int ModalResultCancel = ondravel::ModalResultCancel;

    explicit TFormDownload(QWidget* owner = nullptr);
    ~TFormDownload() override;

    // True from the start of a download until it has ended.
    bool IsDownloading() const;

    // The form as the dialog last showed it.
    const FormState& State() const { return state_; }

  signals:
    // The dialog has closed (after the settings were stored).
    void Closed();
    // A download has ended, before the dialog closes (or stays open after a refused input).
    void DownloadEnded(DownloadOutcome outcome);

  protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

  private:
    QWidget* Widget(Control control) const { return controls_[static_cast<size_t>(control)]; }
    template <typename T>
    T* WidgetOf(Control control) const {
        return static_cast<T*>(Widget(control));
    }
    void ConnectHandlers();
    void ConnectRadio(Control radio);
    // The widgets' values into the state, before each handler.
    void ReadWidgets();
    // The state onto the widgets, with their change signals blocked.
    void Render();
    // The user's input: the widgets read, `handler` run on the state, the state shown.
    template <typename Handler>
    void Handle(Handler handler);

    void BtnEventClick();
    // "Find UPS..." (the dialog's context menu, Ctrl+F): the finder window; a picked line sets the
    // link, the port and the family.
    void FindUpsClick();
    void BtnOkClick();
    void BtnCancelClick();
    void FormActivate();
    void FormClose();
    void DownloadFinished(DownloadOutcome outcome, bool threw, const QString& failure);

    QAction* findUps_ = nullptr;
    // Until when a serial port the finder asked may still answer: the next download waits for it.
    std::chrono::steady_clock::time_point serialQuietUntil_{};
    DialogControls controls_ = {};  // by Control, built from the form's design
    FormState state_;
    OkDecision run_;  // the running (or last) download: procedure, choices and base name
    // What the downloads run on: the machine's own.
    SystemEnvironment environment_;
    std::unique_ptr<DownloadContext> context_;
    std::unique_ptr<WindowDownloadUi> downloadUi_;
    std::unique_ptr<DownloadWorker> worker_;  // after what it uses: destroyed (and joined) first
};

// The main dialog while the program runs, null otherwise.
extern TFormDownload* FormDownload;

}  // namespace ondravel
