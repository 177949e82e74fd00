#pragma once
// What every row of the fault matrices checks besides its own expectations: how the link ended; and
// the exit code the command line is to give for the way a download ended.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>

#include "download/DownloadContext.h"
#include "support/LinkEnd.h"
#include "support/SimulatedUps.h"
#include "upssim/core/Faults.h"

namespace ondravel {

using FaultClock = std::chrono::steady_clock;

struct FaultName {
    FaultKind kind;
    const char* name;
};

inline constexpr FaultName AllFaults[] = {
    {FaultKind::Silence, "silence"},
    {FaultKind::CorruptCheck, "corrupt"},
    {FaultKind::WrongLength, "length"},
    {FaultKind::Garbage, "garbage"},
    {FaultKind::Nak, "nak"},
    {FaultKind::Split, "split"},
    {FaultKind::Disconnect, "disconnect"},
};

// This test side's copy of the command line's exit code for how a download ended (ondravel-cli,
// RunCliDownload): 0 only for a completed download whose every file was written; 1 for a failed one or
// a link that did not open; 2 for input refused before anything was sent. It only says what to expect
// of the program: CliExitCodeRowsTest runs the real ondravel-cli and holds its exit code to this.
inline int CliExitCode(DownloadOutcome outcome, const DownloadContext& context) {
    switch (outcome) {
        case DownloadOutcome::Completed:
            return context.FilesNotWritten.empty() ? 0 : 1;
        case DownloadOutcome::Failed:
        case DownloadOutcome::LinkNotOpened:
            return 1;
        case DownloadOutcome::BadInput:
            return 2;
    }
    return 1;
}

// The link was opened once and closed once, whatever the fault: no
// descriptor of the link left open nor any other descriptor closed; over TCP the simulator saw exactly
// one connection, which the client ended (or the simulator dropped, for a dropped connection); on the
// pseudo-terminal no slave is held open any more. A download in memory has only its descriptors to show.
inline void CheckLinkClosedOnce(const LinkEnd& end, bool network, bool droppedBySimulator) {
    EXPECT_TRUE(end.descriptorsOpened.empty()) << ::testing::PrintToString(end.descriptorsOpened);
    EXPECT_TRUE(end.descriptorsClosed.empty()) << ::testing::PrintToString(end.descriptorsClosed);
    if (!end.overRealLink) {
        return;
    }
    if (network) {
        EXPECT_EQ(end.tcpConnections, 1);
        EXPECT_EQ(end.tcpEndedByClient, droppedBySimulator ? 0 : 1);
        EXPECT_EQ(end.tcpDroppedBySimulator, droppedBySimulator ? 1 : 0);
    } else {
        EXPECT_TRUE(end.ptyHungUp) << "held open by " << ::testing::PrintToString(end.slaveHolders);
    }
}

inline double SecondsSince(FaultClock::time_point start) {
    return std::chrono::duration<double>(FaultClock::now() - start).count();
}

// A row's link: in memory on the virtual clock (every row), or the real pseudo-terminal or loopback TCP
// (a few rows that hold the system's link to the same rules and watch how it ends).
inline const char* LinkName(SimLink link) {
    return link == SimLink::Real ? "real " : "";
}

// Runs rows 0..count-1 in `workers` child processes at once. A download's links keep nothing
// process-wide any more (each takes its environment from its context), but every row watches the
// process's descriptors around its download (CheckLinkClosedOnce), so two rows running in one process
// would see each other's files and sockets: rows share a process only one after the other. Each
// child runs every workers-th row; the failures a row records, and a child that dies (a crash), come
// back to this process as failures naming the row. Call it with no other thread
// running. A row that hangs is left to the test's time-out. Under the leak sanitizer each child also
// checks for leaks before it ends.
void RunRowsInParallel(int count, int workers, const std::function<void(int)>& runRow,
                       const std::function<std::string(int)>& rowName);

}  // namespace ondravel
