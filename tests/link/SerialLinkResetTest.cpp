// How a KAZUR serial link ends: the speed reset goes out and nothing is read, whether the UPS answers
// it or not; the answer it may still send is kept from the next opening of the same port by that
// opening waiting out the short time the answer can take, and only that opening. On the virtual clock,
// against the simulated UPS in memory, so that the times are exact.

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "base/Trace.h"
#include "download/DownloadContext.h"
#include "link/SerialLink.h"
#include "link/SerialPortParameter.h"
#include "support/KazurFixture.h"
#include "upssim/core/InMemoryUps.h"

namespace ondravel {

namespace {

using Ms = std::chrono::milliseconds;

const Bytes ResetRequest = {0x02, 0x30, 0x31, 0x53, 0x42, 0x30, 0x31, 0x30, 0x3F, 0x37, 0x32, 0x36, 0x03};

SimOptions KazurOptions(bool answersReset) {
    SimOptions options;
    options.personality = "kazur-block";
    options.kazur.answersReset = answersReset;
    options.paced = true;
    return options;
}

// What a link of the download of `context` is made on.
LinkWiring WiringOf(DownloadContext& context) {
    return LinkWiring{&context.TraceSink(), &context.Environment().Link(), &context.ReceivedBytes,
                      context.Cancel};
}

// A KAZUR link to the UPS, opened the negotiated way at 9600 baud.
bool OpenLink(DownloadContext& /*context*/, SerialLink& link) {
    link.Port().PortName = "COM5";
    return link.Open();
}

TEST(SerialLinkReset, FinishSendsTheResetAndReadsNothing) {
    for (bool answers : {true, false}) {
        SCOPED_TRACE(answers ? "UPS answers the reset" : "UPS does not answer the reset");
        InMemoryUps ups(KazurOptions(answers));
        Trace trace(std::string(), false);
        DownloadContext context(trace, ups.Environment());
        SerialLink link(WiringOf(context), SerialOpening::Negotiated(false), context.SerialPortQuietUntil);
        ASSERT_TRUE(OpenLink(context, link));
        const int before = ups.RequestCount();
        const auto finishing = ups.Clock().Now();
        link.Finish();
        const auto finished = ups.Clock().Now();

        ASSERT_EQ(ups.RequestCount(), before + 1);
        EXPECT_EQ(ups.Requests().back(), ResetRequest);
        EXPECT_EQ(context.ReceivedBytes.Value(), 12);  // the speed agreement's answer, nothing since
        // Only the request's own wire time passed: 13 bytes at 9600 baud, no wait for an answer.
        EXPECT_LE(finished - finishing, Ms(14));
        EXPECT_EQ(context.SerialPortQuietUntil, finished + Ms(SerialLateAnswerMs));
    }
}

// How long, in virtual milliseconds, the opening of a second link on the port takes when it starts
// `pauseMs` after a first link ended with the reset and is handed the first one's context time (or,
// with `handedOn` false, is not).
long SecondOpeningMs(int pauseMs, bool handedOn) {
    InMemoryUps ups(KazurOptions(true));
    Trace trace(std::string(), false);
    DownloadContext first(trace, ups.Environment());
    {
        SerialLink link(WiringOf(first), SerialOpening::Negotiated(false), first.SerialPortQuietUntil);
        EXPECT_TRUE(OpenLink(first, link));
        link.Finish();
    }
    ups.Clock().Pause(pauseMs);
    DownloadContext second(trace, ups.Environment());
    if (handedOn) {
        second.SerialPortQuietUntil = first.SerialPortQuietUntil;
    }
    SerialLink link(WiringOf(second), SerialOpening::Negotiated(false), second.SerialPortQuietUntil);
    const auto opening = ups.Clock().Now();
    EXPECT_TRUE(OpenLink(second, link));
    link.Close();
    return static_cast<long>(std::chrono::duration_cast<Ms>(ups.Clock().Now() - opening).count());
}

// The next download on the same port opens it only once the answer to the reset can no longer be on
// its way, so that the opening's purge takes it; it waits only for what is left of that time.
TEST(SerialLinkReset, TheNextOpeningWaitsOutOnlyWhatIsLeftOfTheAnswersTime) {
    const long alone = SecondOpeningMs(0, false);
    struct Case {
        int pauseMs;    // between the first link's end and the second link's opening
        long waitedMs;  // what the second opening waits before its first request
    };
    for (const Case& c :
         {Case{0, SerialLateAnswerMs}, Case{40, SerialLateAnswerMs - 40}, Case{SerialLateAnswerMs + 5, 0}}) {
        SCOPED_TRACE(c.pauseMs);
        EXPECT_EQ(SecondOpeningMs(c.pauseMs, true), alone + c.waitedMs);
    }
}

// A whole download ends once the reset has gone out, whether the UPS answers it or not: a UPS that
// stays silent costs nothing, and the answer of one that does is not waited for. The fixture's time is
// the download's, on the virtual clock.
TEST(SerialLinkReset, ADownloadEndsWhenTheResetIsSent) {
    double seconds[2] = {};
    for (bool answers : {false, true}) {
        SCOPED_TRACE(answers ? "UPS answers the reset" : "UPS does not answer the reset");
        KazurFixture f(false);
        f.config.answersReset = answers;
        f.paced = true;
        ASSERT_EQ(f.RunSerial(), DownloadOutcome::Completed);
        ASSERT_FALSE(f.requests.empty());
        EXPECT_EQ(f.requests.back(), ResetRequest);
        EXPECT_TRUE(f.context->SerialPortQuietUntil != std::chrono::steady_clock::time_point{});
        seconds[answers ? 1 : 0] = f.seconds;
    }
    EXPECT_EQ(seconds[0], seconds[1]);
}

}  // namespace

}  // namespace ondravel
