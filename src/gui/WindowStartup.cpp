#include "gui/WindowStartup.h"

#include <QApplication>
#include <exception>

#include "gui/MessageBoxes.h"
#include "gui/OndravelApplication.h"
#include "gui/TFormDownload.h"
#include "program/WindowSession.h"

namespace ondravel {

namespace {

class QtFrontEnd : public WindowFrontEnd {
  public:
    explicit QtFrontEnd(const MainDialogFactory& makeDialog) : makeDialog_(makeDialog) {}

    void ShowBox(const std::string& text, const char* caption, MessageIcon icon) override {
        Boxes().ShowMessage(QString::fromUtf8(text.c_str()), caption, icon);
    }

    // Creates the dialog and runs the event loop until it has closed.
    void RunDialog() override {
        // Declared before the dialog, so destroyed after it: FormDownload is cleared on every way
        // out, also when the factory or a rethrown exception leaves this function.
        struct Published {
            ~Published() { FormDownload = nullptr; }
        } published;
        std::unique_ptr<TFormDownload> dialog = makeDialog_();
        FormDownload = dialog.get();
        // Queued, so the loop handles the quit only after closeEvent has returned.
        QObject::connect(dialog.get(), &TFormDownload::Closed, qApp, &QCoreApplication::quit,
                         Qt::QueuedConnection);
        dialog->show();
        QApplication::exec();
        if (std::exception_ptr escaped = OndravelApplication::TakeEscapedException()) {
            std::rethrow_exception(escaped);
        }
    }

  private:
    const MainDialogFactory& makeDialog_;
};

}  // namespace

std::unique_ptr<TFormDownload> MakeMainDialog() {
    return std::make_unique<TFormDownload>();
}

int RunWindowProgram(bool debugArgument, const MainDialogFactory& makeDialog) {
    QtFrontEnd frontEnd(makeDialog);
    return RunWindowSession(debugArgument, frontEnd);
}

}  // namespace ondravel
