/*
 * Forks worker processes that share out the rows, and turns what they find into failures of the
 * calling test. A child's gtest results stay in its own memory, so each worker has two files in a
 * temporary folder: a listener appends failures to one, and the other holds the name of the row
 * now running. The parent waits for each child before it reads that child's files.
 */
#include "FaultRows.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <vector>

#include "support/TempDir.h"

#if defined(__SANITIZE_ADDRESS__)
// GCC defines this macro; Clang answers through __has_feature, which needs an #if of its own
// because other preprocessors can't parse the call.
#define FAULT_ROWS_LSAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define FAULT_ROWS_LSAN 1
#endif
#endif
#ifdef FAULT_ROWS_LSAN
#include <sanitizer/lsan_interface.h>
#endif

namespace ondravel {

namespace {

// In a child: every failure, with its row, appended to the child's report file.
class ReportFailures : public ::testing::EmptyTestEventListener {
  public:
    explicit ReportFailures(std::string path) : path_(std::move(path)) {}
    void OnTestPartResult(const ::testing::TestPartResult& result) override {
        if (!result.failed()) {
            return;
        }
        Append(std::string(result.file_name() ? result.file_name() : "?") + ":" +
               std::to_string(result.line_number()) + ": " + result.message());
    }
    // Opens and closes the file for each record, so failures already reported outlive a later
    // crash of the child.
    void Append(const std::string& text) const {
        std::ofstream out(path_, std::ios::app);
        out << text << "\n\x1e\n";  // record separator between failures
    }

  private:
    std::string path_;
};

[[noreturn]] void RunChild(int first, int count, int workers, const std::function<void(int)>& runRow,
                           const std::function<std::string(int)>& rowName, const std::string& report,
                           const std::string& progress) {
    auto* listener = new ReportFailures(report);
    ::testing::UnitTest::GetInstance()->listeners().Append(listener);
    // With 10 rows and 4 workers, child 1 runs rows 1, 5 and 9.
    for (int row = first; row < count; row += workers) {
        std::ofstream(progress, std::ios::trunc) << rowName(row);  // closed at the end of the line
        SCOPED_TRACE(rowName(row));
        runRow(row);
    }
    // Emptied so that trouble after the last row isn't blamed on it.
    std::ofstream(progress, std::ios::trunc) << "";
#ifdef FAULT_ROWS_LSAN
    // Asked for here because _exit skips the check the sanitizer makes at a normal exit.
    if (__lsan_do_recoverable_leak_check() != 0) {
        listener->Append("leaks found in the rows of this worker (see the sanitizer's report)");
    }
#endif
    std::fflush(nullptr);
    // Ends with 0 even when rows failed: failures travel in the report, and another status means
    // the worker itself broke down. Returning instead would carry on the parent's fork loop.
    _exit(0);
}

}  // namespace

void RunRowsInParallel(int count, int workers, const std::function<void(int)>& runRow,
                       const std::function<std::string(int)>& rowName) {
    TempDir reports;
    std::vector<pid_t> children;
    // Output still buffered at the fork would be copied into each child and printed again.
    std::fflush(nullptr);
    for (int w = 0; w < workers && w < count; ++w) {
        const std::string report = reports.File("report" + std::to_string(w));
        const std::string progress = reports.File("row" + std::to_string(w));
        const pid_t pid = fork();
        if (pid == 0) {
            RunChild(w, count, workers, runRow, rowName, report, progress);
        }
        ASSERT_GT(pid, 0) << "fork failed";
        children.push_back(pid);
    }
    for (size_t w = 0; w < children.size(); ++w) {
        int status = 0;
        const pid_t ended = waitpid(children[w], &status, 0);
        const std::string inRow = ReadFile(reports.File("row" + std::to_string(w)));
        if (ended != children[w] || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            ADD_FAILURE() << "worker " << w << " did not end normally (status " << status << ")"
                          << (inRow.empty() ? std::string() : " in the row: " + inRow);
        }
        std::istringstream failures(ReadFile(reports.File("report" + std::to_string(w))));
        std::string failure;
        while (std::getline(failures, failure, '\x1e')) {
            // A line break follows each separator, so the piece after the last one holds no
            // failure.
            if (failure.find_first_not_of('\n') != std::string::npos) {
                ADD_FAILURE() << failure;
            }
        }
    }
}

}  // namespace ondravel
