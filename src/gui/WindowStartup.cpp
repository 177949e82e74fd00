#include "gui/WindowStartup.h"

#include <QApplication>
#include <exception>

#include "app/AppGlobals.h"
#include "app/DebugConsole.h"
#include "app/Folders.h"
#include "app/PortText.h"
#include "app/SingleInstance.h"
#include "app/Trace.h"
#include "gui/BoxPresenter.h"
#include "gui/OndravelApplication.h"
#include "gui/TFormDownload.h"

namespace {

constexpr const char* ErrorCaption = "Error";

void ShowException(const std::exception_ptr& exception) {
    QString text;
    try {
        std::rethrow_exception(exception);
    } catch (const std::exception& error) {
        text = QString::fromUtf8(error.what());
    } catch (...) {
        // Anything else is shown with an empty message.
    }
    Boxes().ShowMessage(text, ApplicationTitle, MessageIcon::Error);
}

// Creates the dialog and runs the event loop until it has closed.
void RunMainDialog(const MainDialogFactory& makeDialog) {
    std::unique_ptr<TFormDownload> dialog = makeDialog();
    FormDownload = dialog.get();
    QObject::connect(dialog.get(), &TFormDownload::Closed, qApp, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    dialog->show();
    QApplication::exec();
    FormDownload = nullptr;
    if (std::exception_ptr escaped = OndravelApplication::TakeEscapedException()) {
        std::rethrow_exception(escaped);
    }
}

}  // namespace

std::unique_ptr<TFormDownload> MakeMainDialog() {
    return std::make_unique<TFormDownload>();
}

int RunWindowProgram(bool debugArgument, const MainDialogFactory& makeDialog) {
    SingleInstance instance;
    if (!instance.Acquire()) {
        Boxes().ShowMessage(AlreadyRunningText, ErrorCaption, MessageIcon::Error);
        return ExitAlreadyRunning;
    }
    InitProgramFolder();
    InitCommonDataFolder();
    DebugMode = debugArgument;
    // Standard output stands in for the console; this first line comes before it is "allocated",
    // so it reaches only the trace file.
    SetTraceConsole(false);
    TraceText("\nAllocate console ...");
    SetTraceConsole(true);
    if (DebugMode) {
        OpenDebugConsole();
        TraceText("Debug screen\n\r");
    }

    try {
        RunMainDialog(makeDialog);
    } catch (...) {
        FormDownload = nullptr;
        ShowException(std::current_exception());
    }

    instance.Release();
    TraceText("\nFree console ...");
    if (DebugMode) {
        CloseDebugConsole();
    }
    return 0;
}
