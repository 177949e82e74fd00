#pragma once
// Interruptions of a fleet run or a single download by the user or the system
// (Interruption_<platform>.cpp): SIGINT, SIGTERM and SIGHUP on POSIX; Ctrl+C, Ctrl+Break, the console
// window closed, logoff and shutdown on Windows. While a watch lives, none of them ends the program: the
// first calls `interrupt` once, from a thread of the watch, so that the run can stop its downloads,
// write its report (a download: its line naming the files left) and exit with ExitCode().
// Later ones change nothing (the run is ending already, within a couple of seconds).

#include <functional>
#include <memory>

namespace ondravel {

constexpr int ExitHangUp = 129;       // SIGHUP; on Windows the console closed
constexpr int ExitInterrupted = 130;  // SIGINT; on Windows Ctrl+C or Ctrl+Break
constexpr int ExitTerminated = 143;   // SIGTERM; on Windows logoff or shutdown

class InterruptionWatch {
  public:
    // Must be made before the run starts any thread of its own (POSIX: the threads inherit the
    // blocked signals, so only the watch takes them).
    explicit InterruptionWatch(std::function<void()> interrupt);
    ~InterruptionWatch();
    InterruptionWatch(const InterruptionWatch&) = delete;
    InterruptionWatch& operator=(const InterruptionWatch&) = delete;

    // The exit code of the first interruption (ExitHangUp, ExitInterrupted, ExitTerminated); 0 when
    // none came.
    int ExitCode() const;

    // The report is on disk. On Windows the system ends the process as soon as the handler of a
    // closed console, a logoff or a shutdown returns; the handler waits for this (a few seconds at most).
    void ReportWritten();

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace ondravel
