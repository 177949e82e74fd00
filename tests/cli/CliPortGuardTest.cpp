// One download per port or adapter: downloads on different ones run side by side; one on a port in use,
// however its name is written, is refused at once with the port's name, and a window program (the
// program's guard held alone) is refused beside any of them.

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "CliTestFixture.h"
#include "program/SingleInstance.h"

namespace ondravel {

namespace {

// The test process looks for guards where the child programs keep them.
class GuardFolder {
  public:
    explicit GuardFolder(const std::string& folder) {
        const char* before = std::getenv("XDG_RUNTIME_DIR");
        had_ = before != nullptr;
        saved_ = had_ ? before : "";
        setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
    }
    ~GuardFolder() {
        if (had_) {
            setenv("XDG_RUNTIME_DIR", saved_.c_str(), 1);
        } else {
            unsetenv("XDG_RUNTIME_DIR");
        }
    }
    GuardFolder(const GuardFolder&) = delete;
    GuardFolder& operator=(const GuardFolder&) = delete;

  private:
    bool had_ = false;
    std::string saved_;
};

// Whether `ups` receives another request within a generous limit.
bool StillRequested(const Simulator& ups, int seen) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
        if (ups.RequestCount() > seen) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

// A KAZUR UPS whose data ring takes minutes to read, on a paced serial line or behind an adapter with
// a 9600-baud line: a download from it is surely still running while the test acts beside it.
std::unique_ptr<Simulator> StartLongUps(bool serial) {
    SimOptions options;
    options.personality = "kazur-block";
    options.kazur.dataBlocks = 1000;
    options.paced = serial;
    options.networkBaud = serial ? 0 : 9600;
    auto ups = std::make_unique<Simulator>(options);
    EXPECT_TRUE(serial ? ups->StartPty() : ups->StartTcp());
    return ups;
}

constexpr int DataStageRequests = 8;  // GI, start, three event blocks, closing answer, first data blocks

TEST_F(CliTest, OneDownloadPerPortAndManyPortsAtOnce) {
    const auto otherSerial = StartPtyUps("kazur-block");
    const auto otherAdapter = StartTcpUps("vorne");
    for (const bool serial : {true, false}) {
        SCOPED_TRACE(serial ? "a serial port" : "a network adapter");
        const auto ups = StartLongUps(serial);
        const std::string folder = Out() + (serial ? "/serial" : "/network");
        ASSERT_TRUE(std::filesystem::create_directory(folder));
        // The same port written another way: a link to the device; the port number with a leading zero.
        std::string target = serial ? ups->DevicePath() : Address(*ups);
        std::string otherSpelling = "127.0.0.1:0" + std::to_string(ups->TcpPort());
        if (serial) {
            otherSpelling = folder + "/ups-link";
            ASSERT_EQ(symlink(target.c_str(), otherSpelling.c_str()), 0);
        }
        const char* link = serial ? "--serial" : "--network";
        auto name = [&folder](const std::string& what) {
            return folder + "/" + what + "-(SN)_[date]_[time]";
        };

        std::vector<CliResult> refused;
        std::vector<CliResult> beside;
        bool windowRefused = false;
        bool overlapped = false;
        CliInvocation first = Invocation({link, target, "--kazur", "--name", name("first")});
        first.whileRunning = [&](pid_t child, const std::string&) {
            if (ups->RequestCount() < DataStageRequests) {
                return false;
            }
            for (const std::string& spelling : {target, otherSpelling}) {
                refused.push_back(RunCli(Invocation({link, spelling, "--vorne", "--name", name("refused")})));
            }
            beside.push_back(RunCli(Invocation({"--serial", otherSerial->DevicePath(), "--kazur", "--records",
                                                "events", "--name", name("serial")})));
            beside.push_back(RunCli(Invocation({"--network", Address(*otherAdapter), "--vorne", "--records",
                                                "history", "--name", name("adapter")})));
            {
                const GuardFolder guards(Run());
                SingleInstance window;
                windowRefused = !window.Acquire();
            }
            // The first download went on while all these ran and ended: they ran beside it.
            overlapped = StillRequested(*ups, ups->RequestCount());
            kill(child, SIGINT);
            return true;
        };
        const CliResult result = RunCli(first);
        EXPECT_EQ(result.exitCode, 130) << result.err;
        EXPECT_TRUE(overlapped);
        EXPECT_TRUE(windowRefused) << "a window program would have run beside a download";

        ASSERT_EQ(refused.size(), 2u);
        for (const CliResult& r : refused) {
            EXPECT_EQ(r.exitCode, 3) << r.err;
            EXPECT_EQ(r.out, "");
        }
        if (serial) {
            EXPECT_EQ(refused[0].err,
                      "ondravel-cli: the port " + target + " is in use by another download\n");
            EXPECT_EQ(refused[1].err, "ondravel-cli: the port " + otherSpelling + " (" + target +
                                          ") is in use by another download\n");
        } else {
            EXPECT_EQ(refused[0].err,
                      "ondravel-cli: the adapter " + target + " is in use by another download\n");
            EXPECT_EQ(refused[1].err,
                      "ondravel-cli: the adapter " + otherSpelling + " is in use by another download\n");
        }
        ASSERT_EQ(beside.size(), 2u);
        for (const CliResult& r : beside) {
            EXPECT_EQ(r.exitCode, 0) << r.err;
            EXPECT_EQ(Lines(r.out).size(), 1u) << r.out;
        }
        // Nothing of the refused ones was written, and with the download gone a window program may run.
        for (const std::string& file : ListFolder(folder)) {
            EXPECT_EQ(file.rfind("refused-", 0), std::string::npos) << file;
        }
        const GuardFolder guards(Run());
        SingleInstance window;
        EXPECT_TRUE(window.Acquire());
    }
}

}  // namespace

}  // namespace ondravel
