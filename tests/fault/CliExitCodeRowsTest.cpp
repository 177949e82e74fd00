// Rows of the fault matrices run a second time through the real ondravel-cli, against the same
// simulated UPS with the same fault: the program takes the same requests, prints the boxes the
// in-process run showed, lists the files it wrote, and exits with the code its row promises, which is
// also what the test side's mapping (CliExitCode) gives for how the in-process run ended. These rows
// are where the program's exit codes are held to it; the matrices themselves run no program.
// Rows without a fault hold it to the ends of an output that cannot be written: a folder that is
// missing (refused before anything is sent) and a file that fills up (here: past the file size limit
// both runs share, as on a full disk).

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <regex>
#include <string>
#include <vector>

#include "FaultRows.h"
#include "cli/CliRunner.h"
#include "download/FileNaming.h"
#include "support/FileLimits.h"
#include "support/KazurFixture.h"
#include "support/VorneFixture.h"

namespace ondravel {

namespace {

// Where a row's files go: the usual folder, a folder that does not exist, or the usual folder with
// a file size limit of `limit` bytes on both runs.
enum class Output { Usual, MissingFolder, FileLimit };

struct CliRow {
    const char* what;
    const char* personality;  // "kazur-block", "kazur-memory", "vorne"
    bool network;
    std::vector<Fault> faults;
    int exitCode;  // the program's, as its exit codes promise for the way the download ends
    Output output = Output::Usual;
    long limit = 0;
};

struct InProcess {
    int exitCode;
    std::vector<std::string> boxes;
    std::vector<std::string> extensions;  // of the files written, in order
    std::vector<Bytes> requests;
};

std::string Extension(const std::string& path) {
    return path.substr(path.rfind('.'));
}

// A box's text with the files it names under `folder` told by their kind alone: the two runs stamp
// their names with other times.
std::string WithoutFileNames(const std::string& text, const std::string& folder) {
    const std::regex file(std::regex_replace(folder, std::regex(R"([.^$|()\[\]{}*+?\\])"), R"(\$&)") +
                          R"(/[^ /]*(\.[a-z]+))");
    return std::regex_replace(text, file, "<folder>/<name>$1");
}

template <typename Fixture>
InProcess Collect(Fixture& f, DownloadOutcome outcome) {
    InProcess run{CliExitCode(outcome, *f.context), {}, {}, f.requests};
    for (const auto& message : f.ui.messages) {
        run.boxes.push_back(WithoutFileNames(message.text, f.folder));
    }
    for (const std::string& path : f.context->FilesWritten) {
        run.extensions.push_back(Extension(path));
    }
    return run;
}

KazurUpsConfig KazurConfig(bool memory) {
    KazurUpsConfig config;
    config.memoryProtocol = memory;
    config.eventBlocks = 4;
    config.dataBlocks = 6;
    return config;
}

template <typename Fixture>
InProcess RunFixture(Fixture& f, const CliRow& row, const std::string& missingFolder) {
    f.faults = row.faults;
    if (row.output == Output::MissingFolder) {
        f.folder = missingFolder;
    }
    DownloadOutcome outcome;
    if (row.output == Output::FileLimit) {
        const FileSizeLimit limit(row.limit);
        outcome = row.network ? f.RunNetwork() : f.RunSerial();
    } else {
        outcome = row.network ? f.RunNetwork() : f.RunSerial();
    }
    return Collect(f, outcome);
}

InProcess RunInProcess(const CliRow& row, const std::string& missingFolder) {
    const std::string personality = row.personality;
    if (personality == "vorne") {
        VorneFixture f;
        return RunFixture(f, row, missingFolder);
    }
    KazurFixture f(personality == "kazur-memory");
    f.config = KazurConfig(personality == "kazur-memory");
    return RunFixture(f, row, missingFolder);
}

}  // namespace

TEST(FaultMatrixCli, ExitCodeAndBoxesOfTheProgramAreThoseOfTheRow) {
    // Neither silence over the network (the program waits its full 40 s) nor a failing new memory
    // protocol over the serial link (the old one then takes 34 pauses of 200 ms).
    // The size limits stop one file part-way: a KAZUR memory UPS's data file (1,825 bytes) after its
    // event file (455 bytes) was written whole, a VORNE's history file (12,688 bytes), its first.
    // One row a line.
    // clang-format off
    const CliRow rows[] = {
        {"KAZUR block, serial, corrupt first events answer", "kazur-block", false, {{4, FaultKind::CorruptCheck, -1}}, 1},
        {"KAZUR memory, network, dropped connection in the event memory", "kazur-memory", true, {{40, FaultKind::Disconnect, -1}}, 1},
        {"KAZUR block, network, refusal in the configuration", "kazur-block", true, {{16, FaultKind::Nak, -1}}, 1},
        {"KAZUR block, serial, split last configuration answer", "kazur-block", false, {{272, FaultKind::Split, -1}}, 0},
        {"VORNE, serial, garbage history record", "vorne", false, {{4, FaultKind::Garbage, -1}}, 1},
        {"VORNE, network, refused middle new memory block", "vorne", true, {{24, FaultKind::Nak, -1}}, 0},
        {"VORNE, network, dropped connection in the new memory", "vorne", true, {{24, FaultKind::Disconnect, -1}}, 1},
        {"KAZUR block, serial, no fault", "kazur-block", false, {}, 0},
        {"KAZUR block, serial, into a missing folder", "kazur-block", false, {}, 2, Output::MissingFolder},
        {"VORNE, network, into a missing folder", "vorne", true, {}, 2, Output::MissingFolder},
        {"KAZUR memory, network, a data file that does not fit", "kazur-memory", true, {}, 1, Output::FileLimit, 1000},
        {"VORNE, serial, a history file that does not fit", "vorne", false, {}, 1, Output::FileLimit, 8000},
    };
    // clang-format on
    for (const CliRow& row : rows) {
        SCOPED_TRACE(row.what);
        TempDir temp;
        const InProcess expected = RunInProcess(row, temp.File("missing"));

        SimOptions options;
        options.personality = row.personality;
        const bool vorne = std::string(row.personality) == "vorne";
        if (!vorne) {
            options.kazur = KazurConfig(std::string(row.personality) == "kazur-memory");
        }
        options.faults = row.faults;
        Simulator ups(options);
        ASSERT_TRUE(row.network ? ups.StartTcp() : ups.StartPty());
        for (const char* folder : {"out", "common", "run"}) {
            ASSERT_EQ(mkdir(temp.File(folder).c_str(), 0700), 0);
        }
        CliInvocation invocation;
        invocation.args =
            row.network ? std::vector<std::string>{"--network", "127.0.0.1:" + std::to_string(ups.TcpPort())}
                        : std::vector<std::string>{"--serial", ups.DevicePath()};
        invocation.args.push_back(vorne ? "--vorne" : "--kazur");
        const std::string folder = temp.File(row.output == Output::MissingFolder ? "missing" : "out");
        if (row.output == Output::MissingFolder) {
            invocation.args.push_back("--name");
            invocation.args.push_back(folder + "/" + (vorne ? VorneTemplate : KazurTemplate));
        }
        invocation.env = {{"ONDRAVEL_COMMON_DATA", temp.File("common")},
                          {"XDG_RUNTIME_DIR", temp.File("run")}};
        invocation.folder = temp.File("out");
        CliResult result;
        if (row.output == Output::FileLimit) {
            const FileSizeLimit limit(row.limit);  // the program inherits it
            result = RunCli(invocation);
        } else {
            result = RunCli(invocation);
        }
        ups.WaitUntilQuiet();
        ups.Stop();

        std::vector<std::string> boxes;
        for (const std::string& line : Lines(result.err)) {
            boxes.push_back(WithoutFileNames(line, folder));
        }
        EXPECT_EQ(ups.Requests(), expected.requests) << "the program took another road than the row";
        EXPECT_EQ(expected.exitCode, row.exitCode) << "the rows' exit code is not the one promised";
        EXPECT_EQ(result.exitCode, expected.exitCode) << result.err;
        EXPECT_EQ(boxes, expected.boxes);
        std::vector<std::string> extensions;
        for (const std::string& path : Lines(result.out)) {
            extensions.push_back(Extension(path));
        }
        EXPECT_EQ(extensions, expected.extensions) << result.out;
        if (row.output == Output::MissingFolder) {
            EXPECT_FALSE(FileExists(folder)) << "the missing folder was made";
        }
    }
}

}  // namespace ondravel
