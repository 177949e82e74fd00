/*
 * Takes a scan from the parsed options to the exit code. RunScanCommand first checks the target
 * file and the fleet path, then lists the serial ports, and only then starts the program session,
 * whose front end calls Scan. Scan gives the probes to a ScanRun, which gets ClaimPort for the
 * guards and hands the results to a callback that fills the ScanTable and, for JSON, prints them.
 * What the table found decides the exit code and becomes the fleet file; the code of an
 * interruption goes before both.
 */
#include "cli/ScanCommand.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>

#include "base/FileSystem.h"
#include "base/PathText.h"
#include "base/Trace.h"
#include "cli/CliExitCodes.h"
#include "cli/CliFrontEnd.h"
#include "cli/Console.h"
#include "cli/Interruption.h"
#include "cli/PortQuietNote.h"
#include "cli/ScanReport.h"
#include "link/SerialPortList.h"
#include "link/SerialPortParameter.h"
#include "link/SystemEnvironment.h"
#include "program/ProgramSession.h"
#include "program/SingleInstance.h"

namespace ondravel {

namespace {

// The serial ports present, each by the name that stays with the device (its stable name when udev
// gives one), and the serial devices named that are not among them.
std::vector<ScanProbe> SerialProbes(std::vector<ScanTarget>* namedTargets) {
    std::vector<ScanProbe> probes;
    // Ports are compared by SamePortKey, not by their text, since a named device may be spelled
    // differently from the listed one.
    std::vector<std::string> keys;
    for (const SerialPortEntry& port : ListSerialPorts()) {
        ScanProbe probe;
        probe.LinkText = SerialPortOpenPath(port.StableName.empty() ? port.Device : port.StableName);
        probe.Link = SerialDeviceTarget(probe.LinkText);
        keys.push_back(SamePortKey(probe.Link));
        probes.push_back(probe);
    }
    std::vector<ScanTarget> kept;
    for (const ScanTarget& named : *namedTargets) {
        // A named device that is already among the probes is dropped, or it would be probed twice.
        // Network targets pass through unchanged.
        if (named.Serial && std::find(keys.begin(), keys.end(), SamePortKey(named.Link)) != keys.end()) {
            continue;
        }
        if (named.Serial) {
            // With its key in the list, a second naming of the same device is dropped as well.
            keys.push_back(SamePortKey(named.Link));
        }
        kept.push_back(named);
    }
    *namedTargets = std::move(kept);
    return probes;
}

// A probe holds the guard of its serial port, or of an adapter named alone, as a download does, so
// that it never speaks beside a download of this machine; a serial port's note tells when a UPS that
// was spoken to a moment ago has fallen quiet, and is left for the next user. The addresses of a range
// are not guarded: each would leave a lock file behind.
class ProbeGuard final : public ScanPortGuard {
  public:
    // Takes over a guard that ClaimPort has already acquired, and holds it for the life of this
    // object.
    explicit ProbeGuard(SingleInstance guard) : guard_(std::move(guard)) {}

    std::chrono::steady_clock::time_point QuietUntil() const override {
        return PortQuietUntil(guard_.ReadNote(), std::chrono::steady_clock::now(),
                              std::chrono::milliseconds(SerialLateAnswerMs));
    }
    void Done(const UpsIdentity& identity) override {
        // The default moment means there is no quiet time to pass on. The note is then left as it
        // was, where writing it would replace it with an empty one.
        if (identity.SerialPortQuietUntil != std::chrono::steady_clock::time_point{}) {
            guard_.WriteNote(PortQuietNote(identity.SerialPortQuietUntil));
        }
    }

  private:
    SingleInstance guard_;
};

// Null means that the guard could not be acquired. An address of a range therefore gets a plain
// ScanPortGuard, not null, although nothing is held for it.
std::unique_ptr<ScanPortGuard> ClaimPort(const ScanProbe& probe) {
    if (probe.FromRange) {
        return std::make_unique<ScanPortGuard>();
    }
    SingleInstance guard(PortGuardName(SamePortKey(probe.Link)));
    if (!guard.Acquire()) {
        return nullptr;
    }
    return std::make_unique<ProbeGuard>(std::move(guard));
}

// The progress line on a terminal, at most five times a second.
class ScanProgress {
  public:
    explicit ScanProgress(bool shown) : shown_(shown) {}

    void Show(uint64_t finished, uint64_t total, size_t found) {
        const auto now = std::chrono::steady_clock::now();
        // `last_` starts at the clock's zero, so the first call draws; after that a call 150 ms
        // after the last drawing is skipped.
        if (!shown_ || now - last_ < std::chrono::milliseconds(200)) {
            return;
        }
        last_ = now;
        // Enough for the words (35 characters) and three counts of 20 digits.
        char line[120];
        std::snprintf(line, sizeof(line), "Scanning: %llu of %llu links probed, %zu found",
                      static_cast<unsigned long long>(finished), static_cast<unsigned long long>(total),
                      found);
        width_ = std::max(width_, std::string(line).size());
        std::fprintf(stderr, "\r%s", line);
        std::fflush(stderr);
    }

    // Overwrites the widest line drawn with spaces and returns to the first column. A width of 0
    // means that nothing was drawn, so nothing is written when the progress is not shown.
    void Clear() {
        if (width_ > 0) {
            std::fprintf(stderr, "\r%s\r", std::string(width_, ' ').c_str());
            std::fflush(stderr);
        }
    }

  private:
    bool shown_;
    std::chrono::steady_clock::time_point last_{};
    size_t width_ = 0;
};

int WriteFleet(const std::string& path, const std::vector<ScanResult>& found, bool interrupted) {
    // With nothing found, a fleet file that exists already stays as it is, even with --yes.
    if (found.empty()) {
        std::fprintf(stderr, "ondravel-cli: no UPS answered: %s not written\n", path.c_str());
        return ExitDownloadFailed;
    }
    const std::string text = ScanFleetText(found);
    if (ReplaceFile(path, reinterpret_cast<const uint8_t*>(text.data()), text.size()) != 0) {
        std::fprintf(stderr, "ondravel-cli: cannot write the fleet file %s\n", path.c_str());
        return ExitDownloadFailed;
    }
    std::fprintf(stderr, "%s written: %zu %s%s\n", path.c_str(), found.size(),
                 found.size() == 1 ? "site" : "sites", interrupted ? " (found before the interruption)" : "");
    return ExitDownloaded;
}

// The scan itself, the program's guard held.
int Scan(const CliOptions& command, std::vector<ScanProbe> serial, std::vector<ScanTarget> namedTargets) {
    // Only a message: the run goes on without probes, so that JSON still gets its beginning and
    // end, and the code becomes ExitDownloadFailed because nothing was found.
    if (serial.empty() && namedTargets.empty()) {
        std::fprintf(stderr,
                     "ondravel-cli: nothing to scan: no serial port is present and no adapter was named\n");
    }
    SystemEnvironment machine;
    ScanOptions options;
    options.Jobs = command.Scan.Jobs;
    options.SharedTrace = command.Debug ? &ProcessTrace() : nullptr;
    // Must come before the next line, which moves the targets away.
    ScanTable table(namedTargets);
    // Declared before the watch, whose callback refers to it: the watch is destroyed first and
    // cannot call a run that is gone.
    ScanRun run(ScanProbeSequence(std::move(serial), std::move(namedTargets)), options, machine, ClaimPort);
    // Before the scan's threads exist: they inherit what the watch sets up.
    InterruptionWatch watch([&run] { run.Interrupt(); });
    // With --debug the trace goes to standard error too, and a line redrawn in place would mix
    // with it.
    ScanProgress progress(IsInteractive(stderr) && !command.Debug);
    const bool json = command.Scan.Json;
    bool first = true;
    if (json) {
        std::fputs(ScanJsonBegin().c_str(), stdout);
    }
    // The two callbacks share `table` without a lock, so they must not run at the same time.
    run.Run(
        [&](const ScanResult& result) {
            table.Add(result);
            if (json) {
                std::fputs(ScanJsonItem(result, first).c_str(), stdout);
                first = false;
            }
        },
        [&] { progress.Show(run.Finished(), run.Total(), table.Found().size()); });
    progress.Clear();
    // Read once, so that the report and the fleet file's message agree even if an interruption
    // comes in between.
    const bool interrupted = run.Interrupted();
    std::fputs(json ? ScanJsonEnd(run.Finished(), table.Found().size(), interrupted).c_str()
                    : table.Text(run.Total(), interrupted).c_str(),
               stdout);
    std::fflush(stdout);
    int code = table.Found().empty() ? ExitDownloadFailed : ExitDownloaded;
    if (!command.Scan.FleetOut.empty()) {
        const int written = WriteFleet(command.Scan.FleetOut, table.Found(), interrupted);
        // A fleet file that was not written turns a successful scan into a failure: with three
        // UPSs found and a failed write the code is ExitDownloadFailed.
        code = written != ExitDownloaded ? written : code;
    }
    // Comes after the fleet file as well as the report: once this is called, a closed console on
    // Windows may end the process at any moment.
    watch.ReportWritten();
    if (watch.ExitCode() != 0) {
        std::fprintf(stderr, "Interrupted: the scan stopped after %llu of %llu links\n",
                     static_cast<unsigned long long>(run.Finished()),
                     static_cast<unsigned long long>(run.Total()));
        // Replaces the scan's own result: with two UPSs found and then Ctrl+C, the code is 130.
        code = watch.ExitCode();
    }
    return code;
}

}  // namespace

int RunScanCommand(const CliOptions& command) {
    std::vector<ScanTarget> namedTargets = command.Scan.Targets;
    const std::string& file = command.Scan.TargetFile;
    if (!file.empty()) {
        std::string text;
        std::string error;
        if (IsFolder(file) || !ReadWholeFile(file, &text)) {
            std::fprintf(stderr, "ondravel-cli: cannot read the target file %s\n", file.c_str());
            return ExitUsage;
        }
        std::vector<ScanTarget> more;
        if (!ReadScanTargetFile(text, &more, &error)) {
            std::fprintf(stderr, "ondravel-cli: %s: %s\n", file.c_str(), error.c_str());
            return ExitUsage;
        }
        namedTargets.insert(namedTargets.end(), more.begin(), more.end());
        // The check gets the targets of the command line and of the file as one list.
        if (!CheckScanTargets(namedTargets, &error)) {
            std::fprintf(stderr, "ondravel-cli: %s\n", error.c_str());
            return ExitUsage;
        }
    }
    const std::string& fleet = command.Scan.FleetOut;
    // The path is tested before the scan, so that a long scan does not end with a file that cannot
    // be written.
    if (!fleet.empty()) {
        // A folder is refused even with --yes, which replaces only a file.
        if (IsFolder(fleet)) {
            std::fprintf(stderr, "ondravel-cli: the fleet file %s is a folder\n", fleet.c_str());
            return ExitUsage;
        }
        if (IsExistingFile(fleet) && !command.AssumeYes) {
            std::fprintf(stderr, "ondravel-cli: %s exists; --yes replaces it\n", fleet.c_str());
            return ExitNotReplaced;
        }
        const std::string parent = TextOfPath(PathFromText(fleet).parent_path());
        // A bare name such as fleet.txt has no parent and belongs to the current folder.
        const std::string folder = parent.empty() ? "." : parent;
        if (ProbeFolderWritable(folder) != 0) {
            std::fprintf(stderr, "ondravel-cli: cannot write in folder %s\n", folder.c_str());
            return ExitUsage;
        }
    }
    std::vector<ScanProbe> serial = SerialProbes(&namedTargets);

    ProgramStartup startup;
    startup.SharedGuard = true;
    startup.TraceOnStandardError = true;
    // The lambda moves the probes and targets out of this function's variables, so it can do its
    // work only once.
    CliFrontEnd frontEnd([&] { return Scan(command, std::move(serial), std::move(namedTargets)); });
    const int code = RunProgramSession(startup, command.Debug, frontEnd);
    // The trace's last text ends without a line end.
    if (command.Debug) {
        std::fputc('\n', stderr);
    }
    return code;
}

}  // namespace ondravel
