/*
 * Hands out row numbers from one atomic counter, so no row runs twice and a thread that is done
 * takes the next one, however long the others need.
 */
#include "ParallelRows.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <thread>
#include <vector>

namespace ondravel {

void RunRowsOnThreads(int count, int workers, const std::function<void(int)>& run) {
    std::atomic<int> next{0};
    const auto work = [&]() {
        for (int row = next++; row < count; row = next++) {
            run(row);
        }
    };
    std::vector<std::thread> threads;
    // Starts at 1 because the calling thread works too: workers = 4 starts three threads, 1 or
    // less none.
    for (int w = 1; w < workers; ++w) {
        threads.emplace_back(work);
    }
    work();
    for (std::thread& thread : threads) {
        thread.join();
    }
}

int SweepWorkers() {
    const char* text = std::getenv("ONDRAVEL_SWEEP_WORKERS");
    const int asked = text != nullptr ? std::atoi(text) : 0;
    // Text without a number reads as 0 and falls back to the cores; hardware_concurrency may
    // return 0, hence the minimum of 1.
    return asked > 0 ? asked : std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

}  // namespace ondravel
