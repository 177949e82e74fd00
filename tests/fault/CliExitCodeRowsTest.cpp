// Rows of the fault matrices run a second time through the real ondravel-cli, against the same
// simulated UPS with the same fault: the program takes the same requests, prints the boxes the
// in-process run showed, lists the files it wrote, and exits with the code the matrices expect from
// how the in-process run ended (CliExitCode). This holds the matrices' exit codes to the program.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "FaultRows.h"
#include "cli/CliRunner.h"
#include "support/KazurFixture.h"
#include "support/VorneFixture.h"

namespace ondravel {

namespace {

struct CliRow {
    const char* what;
    const char* personality;  // "kazur-block", "kazur-memory", "vorne"
    bool network;
    Fault fault;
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

template <typename Fixture>
InProcess Collect(Fixture& f, DownloadOutcome outcome) {
    InProcess run{CliExitCode(outcome, *f.context), {}, {}, f.requests};
    for (const auto& message : f.ui.messages) {
        run.boxes.push_back(message.text);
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

InProcess RunInProcess(const CliRow& row) {
    const std::string personality = row.personality;
    if (personality == "vorne") {
        VorneFixture f;
        f.faults = {row.fault};
        const DownloadOutcome outcome = row.network ? f.RunNetwork() : f.RunSerial();
        return Collect(f, outcome);
    }
    KazurFixture f(personality == "kazur-memory");
    f.config = KazurConfig(personality == "kazur-memory");
    f.faults = {row.fault};
    const DownloadOutcome outcome = row.network ? f.RunNetwork() : f.RunSerial();
    return Collect(f, outcome);
}

}  // namespace

TEST(FaultMatrixCli, ExitCodeAndBoxesOfTheProgramAreThoseOfTheRow) {
    // Neither silence over the network (the program waits its full 40 s) nor a failing new memory
    // protocol over the serial link (the old one then takes 34 pauses of 200 ms).
    const CliRow rows[] = {
        {"KAZUR block, serial, corrupt first events answer", "kazur-block", false, {4, FaultKind::CorruptCheck, -1}},
        {"KAZUR memory, network, dropped connection in the event memory", "kazur-memory", true, {40, FaultKind::Disconnect, -1}},
        {"KAZUR block, network, refusal in the configuration", "kazur-block", true, {16, FaultKind::Nak, -1}},
        {"KAZUR block, serial, split last configuration answer", "kazur-block", false, {272, FaultKind::Split, -1}},
        {"VORNE, serial, garbage history record", "vorne", false, {4, FaultKind::Garbage, -1}},
        {"VORNE, network, refused middle new memory block", "vorne", true, {24, FaultKind::Nak, -1}},
        {"VORNE, network, dropped connection in the new memory", "vorne", true, {24, FaultKind::Disconnect, -1}},
    };
    for (const CliRow& row : rows) {
        SCOPED_TRACE(row.what);
        const InProcess expected = RunInProcess(row);

        SimOptions options;
        options.personality = row.personality;
        if (std::string(row.personality) != "vorne") {
            options.kazur = KazurConfig(std::string(row.personality) == "kazur-memory");
        }
        options.faults = {row.fault};
        Simulator ups(options);
        ASSERT_TRUE(row.network ? ups.StartTcp() : ups.StartPty());
        TempDir temp;
        for (const char* folder : {"out", "common", "run"}) {
            ASSERT_EQ(mkdir(temp.File(folder).c_str(), 0700), 0);
        }
        CliInvocation invocation;
        invocation.args = row.network
                              ? std::vector<std::string>{"--network", "127.0.0.1:" + std::to_string(ups.TcpPort())}
                              : std::vector<std::string>{"--serial", ups.DevicePath()};
        invocation.args.push_back(std::string(row.personality) == "vorne" ? "--vorne" : "--kazur");
        invocation.env = {{"ONDRAVEL_COMMON_DATA", temp.File("common")}, {"XDG_RUNTIME_DIR", temp.File("run")}};
        invocation.folder = temp.File("out");
        const CliResult result = RunCli(invocation);
        ups.WaitUntilQuiet();
        ups.Stop();

        EXPECT_EQ(ups.Requests(), expected.requests) << "the program took another road than the row";
        EXPECT_EQ(result.exitCode, expected.exitCode) << result.err;
        EXPECT_EQ(Lines(result.err), expected.boxes);
        std::vector<std::string> extensions;
        for (const std::string& path : Lines(result.out)) {
            extensions.push_back(Extension(path));
        }
        EXPECT_EQ(extensions, expected.extensions) << result.out;
    }
}

}  // namespace ondravel
