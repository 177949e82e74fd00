#pragma once
// Runs the rows of a sweep on a few threads at once. Each row makes its own simulated UPS, download
// context, front end, trace and folder, so rows share nothing while they run.

#include <functional>

namespace ondravel {

// Calls run(i) for every i in 0..count-1, spread over `workers` threads; returns when all are done.
void RunRowsOnThreads(int count, int workers, const std::function<void(int)>& run);

// Threads for the sweep: ONDRAVEL_SWEEP_WORKERS, else the machine's cores.
int SweepWorkers();

}  // namespace ondravel
