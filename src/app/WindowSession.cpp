#include "app/WindowSession.h"

#include "app/AppGlobals.h"
#include "app/DebugConsole.h"
#include "app/FileSystem.h"
#include "app/Folders.h"
#include "app/PortText.h"
#include "app/SingleInstance.h"
#include "app/Trace.h"

namespace {

constexpr const char* ErrorCaption = "Error";

}  // namespace

std::string EscapedExceptionText(const std::exception_ptr& escaped) {
    try {
        // Rethrowing is how the exception behind the pointer is reached; `escaped` must not be
        // null.
        std::rethrow_exception(escaped);
    } catch (const std::exception& error) {
        return error.what();
    } catch (...) {
        // Anything else is shown with an empty message.
    }
    return std::string();
}

int RunWindowSession(bool debugArgument, WindowFrontEnd& frontEnd) {
    SingleInstance instance;
    if (!instance.Acquire()) {
        frontEnd.ShowBox(AlreadyRunningText, ErrorCaption, MessageIcon::Error);
        return ExitAlreadyRunning;
    }
    InitProgramFolder();
    InitCommonDataFolder();
    LetFileSizeLimitFailWrites();
    DebugMode = debugArgument;
    // This first line comes before the console exists, so it reaches only the trace file.
    SetTraceConsole(false);
    TraceText("\nAllocate console ...");
    SetTraceConsole(true);
    if (DebugMode) {
        OpenDebugConsole();
        TraceText("Debug screen\n\r");
    }
    frontEnd.Prepare();
    // Said once, at the start: otherwise the settings would be lost at every close without a word.
    if (ReadDataFolderState() == DataFolderState::Refused) {
        frontEnd.ShowBox(DataFolderRefusedText(DataFolder()), ApplicationTitle, MessageIcon::Error);
    }

    try {
        frontEnd.RunDialog();
    } catch (...) {
        frontEnd.ShowBox(EscapedExceptionText(std::current_exception()), ApplicationTitle,
                         MessageIcon::Error);
    }

    instance.Release();
    TraceText("\nFree console ...");
    if (DebugMode) {
        CloseDebugConsole();
    }
    return 0;
}
