/*
 * Gives a test its own output, data and runtime folders, and builds the invocations that point the
 * program at them and the simulated UPSs it talks to.
 */
#include "CliTestFixture.h"

#include <sys/stat.h>

namespace ondravel {

void CliTest::SetUp() {
    ASSERT_FALSE(temp_.Path().empty());
    for (const std::string& folder : {Out(), Common(), Run()}) {
        ASSERT_EQ(mkdir(folder.c_str(), 0700), 0) << folder;
    }
}

CliInvocation CliTest::Invocation(const std::vector<std::string>& args) const {
    CliInvocation invocation;
    invocation.args = args;
    invocation.env = {{"ONDRAVEL_COMMON_DATA", Common()}, {"XDG_RUNTIME_DIR", Run()}};
    // Files named without a folder therefore land in Out(), where the tests look for them.
    invocation.folder = Out();
    return invocation;
}

namespace {
SimOptions Options(const std::string& personality, std::vector<Fault> faults) {
    SimOptions options;
    options.personality = personality;
    options.faults = std::move(faults);
    return options;
}
}  // namespace

std::unique_ptr<Simulator> CliTest::StartPtyUps(const std::string& personality, std::vector<Fault> faults) {
    auto ups = std::make_unique<Simulator>(Options(personality, std::move(faults)));
    // EXPECT, because a fatal assertion cannot be used in a function that returns a value; a
    // failed start marks the test failed but still returns the simulator.
    EXPECT_TRUE(ups->StartPty());
    return ups;
}

std::unique_ptr<Simulator> CliTest::StartTcpUps(const std::string& personality, std::vector<Fault> faults) {
    auto ups = std::make_unique<Simulator>(Options(personality, std::move(faults)));
    EXPECT_TRUE(ups->StartTcp());
    return ups;
}

}  // namespace ondravel
