// The run of ondravel-cli --identify, apart from its options and texts (IdentifyCommand.cpp), which
// the option tests take without the program's session.

#include <cstdio>

#include "base/CancelFlag.h"
#include "base/Trace.h"
#include "cli/CliExitCodes.h"
#include "cli/CliFrontEnd.h"
#include "cli/IdentifyCommand.h"
#include "cli/Interruption.h"
#include "cli/PortQuietNote.h"
#include "link/SerialPortParameter.h"
#include "link/SystemAdapterSockets.h"
#include "link/SystemEnvironment.h"
#include "program/ProgramSession.h"
#include "program/SingleInstance.h"

namespace ondravel {

// Resolves the host, takes the port's guard, then runs the identification inside a program session
// and leaves a note for the port's next user. A failed resolution or a busy port returns before
// the session starts.
int RunIdentifyCommand(const CliOptions& options) {
    // A host name is resolved once, first: the guard and the identification go to the address found.
    LinkTarget link = options.Link;
    if (link.Way == LinkWay::Network && IsHostName(link.Host)) {
        std::string address;
        std::string reason;
        if (!ResolveAdapterHost(link.Host, &address, &reason)) {
            std::fprintf(stderr, "Cannot resolve %s: %s\n", link.Host.c_str(), reason.c_str());
            return ExitDownloadFailed;
        }
        link.Host = address;
    }
    // Made from the resolved address, so a host name and its address lead to the same guard.
    const std::string key = SamePortKey(link);
    SingleInstance port(PortGuardName(key));
    if (!port.Acquire()) {
        // Names the link as the user typed it, not the resolved address.
        std::fprintf(stderr, "ondravel-cli: the %s %s is in use by another download\n",
                     options.Link.Way == LinkWay::Network ? "adapter" : "port", options.LinkText.c_str());
        return ExitAnotherCopy;
    }
    SystemEnvironment machine;
    IdentifyAsk ask;
    // The note is read with the guard held, so no other holder is changing it. It carries over how
    // long the serial port must stay quiet after its previous use.
    ask.SerialPortQuietUntil = PortQuietUntil(port.ReadNote(), std::chrono::steady_clock::now(),
                                              std::chrono::milliseconds(SerialLateAnswerMs));
    UpsIdentity identity;
    // Keeps the earlier quiet time if the session returns without running the front end; otherwise
    // the note written at the end would lose it.
    identity.SerialPortQuietUntil = ask.SerialPortQuietUntil;
    // The captured locals are used by reference, which holds because RunProgramSession runs below,
    // while they are still alive.
    CliFrontEnd frontEnd([&] {
        CancelFlag cancel;
        // An interruption only requests the cancel; IdentifyUps gets the flag and returns
        // normally, so the text and the note are still written.
        InterruptionWatch watch([&cancel] { cancel.Request(); });
        identity = IdentifyUps(link, machine, ProcessTrace(), &cancel, ask);
        if (options.Debug) {
            std::fputc('\n', stderr);  // the trace's last text ends without a line end
        }
        // Tested before Answered, so an interrupted run returns the interruption's code even when
        // a UPS had already answered.
        if (watch.ExitCode() != 0) {
            std::fprintf(stderr, "Interrupted: %s\n", identity.Tried.c_str());
            std::fflush(stderr);
            // Comes after the flush, because from here on a second interruption may end the
            // program.
            watch.ReportWritten();
            return watch.ExitCode();
        }
        if (!identity.Answered) {
            std::fputs(NoAnswerText(identity, link).c_str(), stderr);
            return ExitDownloadFailed;
        }
        std::fputs(IdentityText(identity).c_str(), stdout);
        std::fflush(stdout);
        return ExitDownloaded;
    });
    ProgramStartup startup;
    startup.SharedGuard = true;
    startup.TraceOnStandardError = true;
    const int code = RunProgramSession(startup, options.Debug, frontEnd);
    // Written before the release, so whoever takes the guard next finds the new quiet time.
    port.WriteNote(PortQuietNote(identity.SerialPortQuietUntil));
    port.Release();
    return code;
}

}  // namespace ondravel
