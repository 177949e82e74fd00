/*
 * Sets the startup options of a window program, hands its front end to RunProgramSession, and
 * turns an exception that escapes the dialog into an error box.
 */
#include "program/WindowSession.h"

#include "base/ApplicationTitle.h"

namespace ondravel {

std::string EscapedExceptionText(const std::exception_ptr& escaped) {
    try {
        // Rethrowing lets the handlers below choose by type. `escaped` must hold an exception,
        // since rethrow_exception does not allow null.
        std::rethrow_exception(escaped);
    } catch (const std::exception& error) {
        return error.what();
    } catch (...) {
        // Anything else is shown with an empty message.
    }
    return std::string();
}

int WindowFrontEnd::Run() {
    try {
        RunDialog();
    } catch (...) {
        ShowBox(EscapedExceptionText(std::current_exception()), ApplicationTitle, MessageIcon::Error);
    }
    return 0;
}

int RunWindowSession(bool debugArgument, WindowFrontEnd& frontEnd) {
    ProgramStartup startup;
    startup.DebugConsole = true;
    startup.Notice = DataFolderNotice::AfterPrepare;
    return RunProgramSession(startup, debugArgument, frontEnd);
}

}  // namespace ondravel
