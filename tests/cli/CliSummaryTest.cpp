// The closing summary on a terminal counts every byte the links received: the trace's "received N
// bytes" lines add up to it, over the serial link and the network alike.

#include <cstdio>
#include <regex>

#include "CliTestFixture.h"

namespace ondravel {

namespace {

long long TracedBytes(const std::string& trace) {
    static const std::regex received("received ([0-9]+) bytes");
    long long total = 0;
    for (std::sregex_iterator it(trace.begin(), trace.end(), received), end; it != end; ++it) {
        total += std::stoll((*it)[1].str());
    }
    return total;
}

TEST_F(CliTest, SummaryCountsTheBytesTheTraceShows) {
    const auto serialUps = StartPtyUps("kazur-block");
    const auto networkUps = StartTcpUps("vorne");
    struct Case {
        std::vector<std::string> args;
        const char* files;
    };
    const Case cases[] = {
        {{"-debug", "--serial", serialUps->DevicePath(), "--kazur", "--yes"}, "3 files"},
        {{"-debug", "--network", Address(*networkUps), "--vorne", "--yes"}, "2 files"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.files);
        CliInvocation invocation = Invocation(c.args);
        invocation.stderrTerminal = true;
        const std::string log = Common() + "/Tavimo/debugdown.log";
        std::remove(log.c_str());
        const CliResult result = RunCli(invocation);
        ASSERT_EQ(result.exitCode, 0) << result.err;

        std::smatch parts;
        const std::regex summary(std::string("\n") + c.files +
                                 ", ([0-9]+) bytes received in [0-9]+\\.[0-9] s\n$");
        ASSERT_TRUE(std::regex_search(result.err, parts, summary)) << result.err;
        const long long traced = TracedBytes(ReadFile(log));
        EXPECT_GT(traced, 0);
        EXPECT_EQ(std::stoll(parts[1].str()), traced);
    }
}

}  // namespace

}  // namespace ondravel
