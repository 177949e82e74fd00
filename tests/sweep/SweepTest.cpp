// The fault sweep: downloads of every kind of UPS over both links against the simulated UPS in this
// process, each with faults, each held to the clean run of the same UPS and link (SweepJudge.h). CI
// runs the stratified rows and a few dozen random schedules; scripts/sweep runs every row
// (ONDRAVEL_SWEEP_FULL=1) or replays one schedule (ONDRAVEL_SWEEP_REPLAY=seed).
//
// Settings (environment): ONDRAVEL_SWEEP_SEED (the seed of the sampled rows and the first schedule),
// ONDRAVEL_SWEEP_SCHEDULES (how many schedules), ONDRAVEL_SWEEP_WORKERS (threads).

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ParallelRows.h"
#include "RandomSchedule.h"
#include "SweepRows.h"
#include "support/TempDir.h"

namespace ondravel {

namespace {

constexpr uint32_t DefaultSeed = 20240705;
constexpr int DefaultSchedules = 40;
constexpr int SampledRows = 60;
constexpr size_t LongSweep = 5000;

uint32_t EnvNumber(const char* name, uint32_t otherwise) {
    const char* text = std::getenv(name);
    return text != nullptr && *text != '\0' ? static_cast<uint32_t>(std::strtoul(text, nullptr, 10))
                                            : otherwise;
}

double SecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

struct Judged {
    std::string name;
    std::vector<std::string> wrong;
    double simulatedSeconds = 0;
};

using Judge = std::vector<std::string> (*)(const SweepSetup&, const SweepResult&, const CleanRun&);

// Runs the rows on threads and reports each broken rule as a failure naming the row.
void RunAndJudge(const std::vector<SweepRow>& rows, Judge judge, const std::vector<std::string>& names,
                 const char* what) {
    const auto start = std::chrono::steady_clock::now();
    std::vector<Judged> judged(rows.size());
    std::atomic<size_t> done{0};
    const size_t tenth = rows.size() / 10;
    RunRowsOnThreads(static_cast<int>(rows.size()), SweepWorkers(), [&](int i) {
        const SweepRow& row = rows[i];
        const SweepResult result = RunSweepDownload(row.setup);
        judged[i].name = names[i];
        judged[i].wrong = judge(row.setup, result, *row.clean);
        judged[i].simulatedSeconds = std::chrono::duration<double>(result.simulatedTime).count();
        // A long sweep tells how far it has come.
        const size_t finished = ++done;
        if (rows.size() >= LongSweep && finished % tenth == 0) {
            std::printf("%s: %zu of %zu rows after %.0f s\n", what, finished, rows.size(),
                        SecondsSince(start));
            std::fflush(stdout);
        }
    });
    int failed = 0;
    double simulated = 0;
    for (const Judged& row : judged) {
        simulated += row.simulatedSeconds;
        if (row.wrong.empty()) {
            continue;
        }
        ++failed;
        std::string text;
        for (const std::string& wrong : row.wrong) {
            text += "\n  " + wrong;
        }
        ADD_FAILURE() << row.name << ":" << text;
    }
    std::printf("%s: %zu rows, %d failed, %.1f s (%.0f s of simulated time)\n", what, rows.size(), failed,
                SecondsSince(start), simulated);
}

std::vector<std::string> RowNames(const std::vector<SweepRow>& rows) {
    std::vector<std::string> names;
    for (const SweepRow& row : rows) {
        names.push_back(SetupText(row.setup));
    }
    return names;
}

void KeepFiles(const SweepResult& run, const std::string& folder) {
    std::filesystem::create_directories(folder);
    for (const auto& [name, bytes] : run.files) {
        WriteFile(folder + "/" + name, bytes);
    }
}

class FaultSweep : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { cleans_ = std::make_unique<CleanRuns>(); }
    static void TearDownTestSuite() { cleans_.reset(); }
    static const CleanRuns& Cleans() { return *cleans_; }

  private:
    static std::unique_ptr<CleanRuns> cleans_;
};
std::unique_ptr<CleanRuns> FaultSweep::cleans_;

}  // namespace

// The clean runs every row is held to: each a success with every file of its kind of UPS, and at
// every pace the same files as answered at once.
TEST_F(FaultSweep, CleanRunsSucceedWithTheSameFilesAtEveryPace) {
    for (size_t i = 0; i < Cleans().Setups().size(); ++i) {
        const SweepSetup& setup = Cleans().Setups()[i];
        const SweepResult& clean = Cleans().Runs()[i].result;
        EXPECT_EQ(EndingOf(clean), Ending::Success) << SetupText(setup);
        EXPECT_EQ(clean.files.size(), IsKazur(setup.ups) ? 3u : 2u) << SetupText(setup);
        const CleanRun& atOnce = Cleans().For(setup.ups, setup.link);
        EXPECT_TRUE(SameFiles(clean, atOnce.result)) << SetupText(setup);
    }
}

TEST_F(FaultSweep, StratifiedRowsKeepTheRules) {
    const uint32_t seed = EnvNumber("ONDRAVEL_SWEEP_SEED", DefaultSeed);
    std::printf("sampled rows drawn with ONDRAVEL_SWEEP_SEED=%u\n", seed);
    const std::vector<SweepRow> rows = StratifiedRows(Cleans(), seed, SampledRows);
    RunAndJudge(rows, JudgeSingleFault, RowNames(rows), "stratified sweep");
}

TEST_F(FaultSweep, RandomSchedulesKeepTheRules) {
    const uint32_t replay = EnvNumber("ONDRAVEL_SWEEP_REPLAY", 0);
    const uint32_t first = replay != 0 ? replay : EnvNumber("ONDRAVEL_SWEEP_SEED", DefaultSeed);
    const uint32_t count = replay != 0 ? 1 : EnvNumber("ONDRAVEL_SWEEP_SCHEDULES", DefaultSchedules);
    std::vector<SweepRow> rows;
    std::vector<std::string> names;
    for (uint32_t seed = first; seed < first + count; ++seed) {
        rows.push_back(DrawSchedule(seed, Cleans()));
        names.push_back("seed " + std::to_string(seed) + " (scripts/sweep --seed " + std::to_string(seed) +
                        "): " + SetupText(rows.back().setup));
    }
    RunAndJudge(rows, JudgeSchedule, names, "random schedules");
}

// Rows the sweep found reporting success with altered data: a refused read whose only answer is its
// data (configuration record, memory words, ring indexes, nominal data) was taken as zeros. Each must
// now fail the download, as any other answer that holds no data does.
TEST_F(FaultSweep, RefusedDataReadsFailTheDownload) {
    const char* const rows[] = {
        "kazur-block serial 155:nak",    // GM: a configuration record
        "kazur-block network 200:nak",   // GM
        "kazur-memory network 2:nak",    // GW0: the event ring's indexes
        "kazur-memory serial 200:nak",   // GW0: the event memory
        "kazur-memory serial 2000:nak",  // GW1: the data memory
        "kazur-memory serial 2425:nak",  // GW0: the configuration text
        "kazur-memory serial 2429:nak",  // GN: the nominal data
    };
    for (const char* text : rows) {
        SweepSetup setup;
        ASSERT_TRUE(ParseSetup(text, &setup)) << text;
        const SweepResult result = RunSweepDownload(setup);
        EXPECT_EQ(EndingOf(result), Ending::Failure) << text;
        for (const std::string& wrong : JudgeSingleFault(setup, result, Cleans().For(setup))) {
            ADD_FAILURE() << text << ": " << wrong;
        }
    }
}

// One row again, as a failure names it (ONDRAVEL_SWEEP_ROW="kazur-block serial 155:nak"); with
// ONDRAVEL_SWEEP_KEEP=DIR its files and the clean run's are left in DIR/run and DIR/clean.
TEST_F(FaultSweep, ReplayOneRow) {
    const char* text = std::getenv("ONDRAVEL_SWEEP_ROW");
    if (text == nullptr || *text == '\0') {
        GTEST_SKIP() << "replays the row in ONDRAVEL_SWEEP_ROW (scripts/sweep --row)";
    }
    SweepRow row;
    ASSERT_TRUE(ParseSetup(text, &row.setup)) << text;
    row.clean = &Cleans().For(row.setup);
    const SweepResult result = RunSweepDownload(row.setup);
    std::printf("%s: %s, boxes:", text, EndingName(EndingOf(result)));
    for (const RecordedMessage& box : result.boxes) {
        std::printf(" \"%s\"", box.text.c_str());
    }
    std::printf(", %.1f s simulated, requests:", std::chrono::duration<double>(result.simulatedTime).count());
    size_t first = 0;
    for (size_t i = 1; i <= result.requests.size(); ++i) {
        const std::string name = RequestName(row.setup.ups, result.requests[first]);
        if (i == result.requests.size() || RequestName(row.setup.ups, result.requests[i]) != name) {
            std::printf(" %zu-%zu %s", first + 1, i, name.c_str());
            first = i;
        }
    }
    std::printf("\n");
    if (const char* keep = std::getenv("ONDRAVEL_SWEEP_KEEP")) {
        KeepFiles(result, std::string(keep) + "/run");
        KeepFiles(row.clean->result, std::string(keep) + "/clean");
    }
    const std::vector<std::string> wrong = row.setup.faults.size() == 1
                                               ? JudgeSingleFault(row.setup, result, *row.clean)
                                               : JudgeSchedule(row.setup, result, *row.clean);
    for (const std::string& rule : wrong) {
        ADD_FAILURE() << rule;
    }
}

TEST_F(FaultSweep, EveryFaultAtEveryRequest) {
    if (EnvNumber("ONDRAVEL_SWEEP_FULL", 0) == 0) {
        GTEST_SKIP() << "the full sweep runs with ONDRAVEL_SWEEP_FULL=1 (scripts/sweep)";
    }
    const std::vector<SweepRow> rows = FullSweepRows(Cleans());
    RunAndJudge(rows, JudgeSingleFault, RowNames(rows), "full sweep");
}

}  // namespace ondravel
