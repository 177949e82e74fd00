#pragma once
// A download with several faults, and the pace of the answers, all drawn from one seed: the same seed
// gives the same schedule, so a failing seed replays exactly.

#include <cstdint>

#include "SweepRows.h"

namespace ondravel {

SweepRow DrawSchedule(uint32_t seed, const CleanRuns& cleans);

}  // namespace ondravel
