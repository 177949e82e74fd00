// Two downloads from one serial port, one right after the other, as a script or a technician runs
// them: the second must not read the first's late bytes (the UPS's answer to the closing speed reset,
// which the download sends and does not read), so both end well with the same files; from a UPS that
// answers the reset and from one that does not.

#include <filesystem>
#include <map>
#include <string>

#include "CliTestFixture.h"

namespace ondravel {

namespace {

// The files of a folder by extension; the configuration file's first line tells when it was written.
std::map<std::string, std::string> ByExtension(const std::string& folder) {
    std::map<std::string, std::string> files;
    for (const std::string& name : ListFolder(folder)) {
        std::string contents = ReadFile(folder + "/" + name);
        const std::string extension = std::filesystem::path(name).extension().string();
        if (extension == ".kcf") {
            contents = contents.substr(contents.find('\n') + 1);
        }
        files[extension] = contents;
    }
    return files;
}

TEST_F(CliTest, TwoDownloadsBackToBackOnOnePacedPort) {
    for (const bool answersReset : {true, false}) {
        SCOPED_TRACE(answersReset ? "the UPS answers the reset" : "the UPS does not answer the reset");
        SimOptions options;
        options.personality = "kazur-block";
        options.paced = true;
        options.kazur.answersReset = answersReset;
        Simulator ups(options);
        ASSERT_TRUE(ups.StartPty());
        const std::string root = Out() + (answersReset ? "/answered" : "/silent");
        for (const char* folder : {"first", "second"}) {
            SCOPED_TRACE(folder);
            std::filesystem::create_directories(root + "/" + folder);
            const CliResult result =
                RunCli(Invocation({"--serial", ups.DevicePath(), "--kazur", "--records", "events", "--name",
                                   root + "/" + folder + "/(SN)_[date]_[time]"}));
            EXPECT_EQ(result.exitCode, 0) << result.err;
        }
        ups.WaitUntilQuiet();
        ups.Stop();
        const std::map<std::string, std::string> first = ByExtension(root + "/first");
        EXPECT_EQ(first.size(), 1u);
        EXPECT_TRUE(ByExtension(root + "/second") == first);
    }
}

}  // namespace

}  // namespace ondravel
