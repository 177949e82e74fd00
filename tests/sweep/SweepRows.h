#pragma once
// The rows of the fault sweep: one fault at one request of a download. The full sweep puts every fault
// kind at every request of the clean run; the stratified part only at the first, middle and last
// request of every stage (a run of requests of one name), plus a sample of the other rows drawn from a
// seed.

#include <cstdint>
#include <vector>

#include "SweepJudge.h"

namespace ondravel {

// Line speeds of a UPS behind the network adapter that the schedules pace its answers at.
inline constexpr int AdapterBauds[] = {1200, 9600, 115200};

// One clean run for each kind of UPS over each link, at each pace the rows use: a row is held to the
// clean run of its own pace (the same files, but the time it may take depends on the pace).
class CleanRuns {
  public:
    CleanRuns();
    const CleanRun& For(UpsKind ups, LinkKind link) const;
    const CleanRun& For(const SweepSetup& setup) const;
    // Every pace of every kind and link: the setups, and their clean runs in the same order.
    const std::vector<SweepSetup>& Setups() const { return setups_; }
    const std::vector<CleanRun>& Runs() const { return runs_; }

  private:
    std::vector<SweepSetup> setups_;
    std::vector<CleanRun> runs_;
};

struct SweepRow {
    SweepSetup setup;
    const CleanRun* clean = nullptr;
};

inline constexpr FaultKind AllFaultKinds[] = {
    FaultKind::Silence, FaultKind::CorruptCheck, FaultKind::Nak,    FaultKind::WrongLength,
    FaultKind::Split,   FaultKind::Disconnect,   FaultKind::Garbage};

std::vector<SweepRow> FullSweepRows(const CleanRuns& cleans);
// `sampled` further rows of the full sweep, drawn by `seed`, besides the stage rows.
std::vector<SweepRow> StratifiedRows(const CleanRuns& cleans, uint32_t seed, int sampled);

}  // namespace ondravel
