#include "program/ProgramSession.h"

#include <cstdio>

#include "base/AppGlobals.h"
#include "base/ApplicationTitle.h"
#include "base/FileSystem.h"
#include "base/Folders.h"
#include "base/Trace.h"
#include "program/DebugConsole.h"
#include "program/SingleInstance.h"

namespace ondravel {

namespace {

constexpr const char* ErrorCaption = "Error";

// Said once, at the start: otherwise the settings and the trace would be lost without a word.
void TellRefusedDataFolder(ProgramFrontEnd& frontEnd) {
    if (ReadDataFolderState() == DataFolderState::Refused) {
        frontEnd.ShowBox(DataFolderRefusedText(DataFolder()), ApplicationTitle, MessageIcon::Error);
    }
}

void StartTrace(const ProgramStartup& startup, bool debugArgument) {
    DebugMode = debugArgument;
    if (startup.TraceOnStandardError) {
        SetTraceConsoleStream(stderr);
    }
    // This first line comes before the console exists, so it reaches only the trace file.
    SetTraceConsole(false);
    TraceText("\nAllocate console ...");
    SetTraceConsole(true);
    if (DebugMode) {
        if (startup.DebugConsole) {
            OpenDebugConsole();
        }
        TraceText("Debug screen\n\r");
    }
}

void EndTrace(bool debugConsole) {
    TraceText("\nFree console ...");
    if (DebugMode && debugConsole) {
        CloseDebugConsole();
    }
}

}  // namespace

int RunProgramSession(const ProgramStartup& startup, bool debugArgument, ProgramFrontEnd& frontEnd) {
    SingleInstance instance;
    if (!(startup.SharedGuard ? instance.AcquireShared() : instance.Acquire())) {
        frontEnd.ShowBox(AlreadyRunningText, ErrorCaption, MessageIcon::Error);
        return ExitAlreadyRunning;
    }
    InitProgramFolder();
    InitCommonDataFolder();
    LetFileSizeLimitFailWrites();
    if (startup.Notice == DataFolderNotice::BeforeTrace) {
        TellRefusedDataFolder(frontEnd);
    }
    if (startup.Trace) {
        StartTrace(startup, debugArgument);
    }
    frontEnd.Prepare();
    if (startup.Notice == DataFolderNotice::AfterPrepare) {
        TellRefusedDataFolder(frontEnd);
    }

    const int code = frontEnd.Run();

    instance.Release();
    if (startup.Trace) {
        EndTrace(startup.DebugConsole);
    }
    return code;
}

}  // namespace ondravel
