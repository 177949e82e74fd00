// A fleet of simulated UPSs downloaded in one run, side by side on threads: each good site's files are
// those a single download of the same UPS writes, each failing site ends with the single download's
// messages, and every site's trace holds its own exchange only. Built also with ThreadSanitizer
// (build-tsan/), where the same run must give no report.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "base/Trace.h"
#include "fleet/FleetRun.h"
#include "link/SystemEnvironment.h"
#include "session/DownloadProcedures.h"
#include "support/RecordingUi.h"
#include "support/TempDir.h"
#include "upssim/core/Simulator.h"

namespace ondravel {

namespace {

// Short enough that a silent UPS costs the test little, long enough for a loaded machine under
// ThreadSanitizer.
constexpr int ReceiveLimitMs = 3000;

struct SiteCase {
    std::string name;
    std::string personality;
    unsigned seed;
    std::vector<Fault> faults;
    std::string records;  // as the fleet file takes them; empty: all
    bool good;
};

std::vector<SiteCase> FleetCases() {
    return {
        {"block-1", "kazur-block", 1, {}, "", true},
        {"block-2", "kazur-block", 2, {}, "", true},
        {"block-3", "kazur-block", 3, {}, "events,data", true},
        {"memory-1", "kazur-memory", 1, {}, "", true},
        {"memory-2", "kazur-memory", 2, {}, "", true},
        {"memory-3", "kazur-memory", 3, {}, "config", true},
        {"vorne-1", "vorne", 1, {}, "", true},
        {"vorne-2", "vorne", 2, {}, "history", true},
        {"vorne-3", "vorne", 3, {}, "memory", true},
        {"silent", "kazur-block", 4, {{1, FaultKind::Silence}}, "", false},
        {"dropped-first", "vorne", 4, {{1, FaultKind::Disconnect}}, "", false},
        {"dropped-mid", "kazur-memory", 4, {{40, FaultKind::Disconnect}}, "", false},
    };
}

std::unique_ptr<Simulator> StartUps(const SiteCase& c) {
    SimOptions options;
    options.personality = c.personality;
    options.kazur.memoryProtocol = c.personality == "kazur-memory";
    options.kazur.seed = c.seed;
    options.kazur.serialNumber = "KZ00000000000" + std::to_string(c.seed);
    options.vorne.seed = c.seed;
    options.vorne.identification = static_cast<uint16_t>(1000 + c.seed);
    options.faults = c.faults;
    auto simulator = std::make_unique<Simulator>(options);
    EXPECT_TRUE(simulator->StartTcp());
    return simulator;
}

std::string FleetText(const std::vector<SiteCase>& cases,
                      const std::vector<std::unique_ptr<Simulator>>& sims) {
    std::string text = "# name  link  family  records\n\n";
    for (size_t i = 0; i < cases.size(); ++i) {
        const SiteCase& c = cases[i];
        text += c.name + "\t127.0.0.1:" + std::to_string(sims[i]->TcpPort()) + "  " +
                (c.personality == "vorne" ? "vorne" : "kazur") + (c.records.empty() ? "" : "  " + c.records) +
                "   # simulated\n";
    }
    return text;
}

// The configuration files' first line tells when they were written.
std::string WithoutDateLine(const std::string& path, const std::string& contents) {
    const std::string extension = std::filesystem::path(path).extension().string();
    if ((extension == ".kcf" || extension == ".vcd") && contents.rfind("Date: ", 0) == 0) {
        return contents.substr(contents.find('\n') + 1);
    }
    return contents;
}

// Files of a folder by extension, date lines aside.
std::map<std::string, std::string> FilesByExtension(const std::string& folder) {
    std::map<std::string, std::string> files;
    for (const std::string& name : ListFolder(folder)) {
        const std::string extension = std::filesystem::path(name).extension().string();
        if (extension != ".log") {
            files[extension] = WithoutDateLine(name, ReadFile(folder + "/" + name));
        }
    }
    return files;
}

struct SingleRun {
    std::string message;  // the boxes, joined as the fleet joins them
    std::map<std::string, std::string> files;
    int64_t bytes = 0;
};

// One download of the same simulated UPS on its own, the way ondravel-cli runs it.
SingleRun SingleDownload(const SiteCase& c) {
    std::unique_ptr<Simulator> ups = StartUps(c);
    TempDir dir;
    Trace trace(std::string(), false);
    SystemEnvironment machine;
    auto context = std::make_unique<DownloadContext>(trace, machine);
    context->ReceiveLimitMs = ReceiveLimitMs;
    context->Link.Host = "127.0.0.1";
    context->Link.PortText = std::to_string(ups->TcpPort());
    const bool vorne = c.personality == "vorne";
    if (!c.records.empty()) {
        context->Choices.Event = c.records.find("events") != std::string::npos;
        context->Choices.Data = c.records.find("data") != std::string::npos;
        context->Choices.Config = c.records.find("config") != std::string::npos;
        context->Choices.DataVorne = c.records.find("history") != std::string::npos;
        context->Choices.MemoryVorne = c.records.find("memory") != std::string::npos;
    }
    char baseName[BaseNameSize] = {};
    std::snprintf(baseName, sizeof(baseName), "%s/%s", dir.Path().c_str(),
                  vorne ? "(QTV)_240101_12h00m00" : "(SN)_240101_12h00m00");
    RecordingUi ui;
    if (vorne) {
        DownloadVorneNetwork(*context, ui, baseName);
    } else {
        DownloadKazurNetwork(*context, ui, baseName);
    }
    ups->WaitUntilQuiet();
    ups->Stop();
    SingleRun run;
    for (const std::string& text : ui.MessageTexts()) {
        run.message += (run.message.empty() ? "" : "; ") + text;
    }
    run.files = FilesByExtension(dir.Path());
    run.bytes = context->ReceivedBytes.Value();
    return run;
}

// The numbers of the trace lines "sent N bytes" and "received N bytes", in order.
std::vector<std::string> TracedCounts(const std::string& trace, const char* verb) {
    std::vector<std::string> counts;
    const std::regex line(std::string(verb) + R"( (\d+) bytes)");
    for (auto it = std::sregex_iterator(trace.begin(), trace.end(), line); it != std::sregex_iterator();
         ++it) {
        counts.push_back((*it)[1]);
    }
    return counts;
}

int64_t Sum(const std::vector<std::string>& counts) {
    int64_t sum = 0;
    for (const std::string& count : counts) {
        sum += std::stoll(count);
    }
    return sum;
}

TEST(FleetRun, TwelveSimulatedUpssSideBySide) {
    const std::vector<SiteCase> cases = FleetCases();
    std::vector<std::unique_ptr<Simulator>> sims;
    for (const SiteCase& c : cases) {
        sims.push_back(StartUps(c));
    }
    std::vector<FleetSite> sites;
    std::string error;
    ASSERT_TRUE(ParseFleetFile(FleetText(cases, sims), &sites, &error)) << error;
    ASSERT_EQ(sites.size(), cases.size());

    TempDir out;
    FleetOptions options;
    options.Jobs = 8;
    options.OutFolder = out.Path();
    options.Debug = true;
    options.ReceiveLimitMs = ReceiveLimitMs;
    SystemEnvironment machine;
    FleetRun run(sites, options, machine);
    // The live table's questions, asked from this thread while the downloads run.
    size_t mostRunning = 0;
    size_t ticks = 0;
    run.Run(
        [&] {
            ++ticks;
            const std::vector<FleetSiteStatus> running = run.Running();
            mostRunning = std::max(mostRunning, running.size());
            EXPECT_LE(run.Finished(), cases.size());
            for (const FleetSiteStatus& status : running) {
                EXPECT_GE(status.Bytes, 0);
                EXPECT_LE(status.Position, status.Maximum);  // Progress holds the bar at its maximum
            }
        },
        20);
    EXPECT_GT(ticks, 0u);  // the silent site alone keeps the run going for seconds
    EXPECT_LE(mostRunning, static_cast<size_t>(options.Jobs));
    for (auto& sim : sims) {
        sim->WaitUntilQuiet();
        sim->Stop();
    }

    const std::vector<FleetSiteResult>& results = run.Results();
    ASSERT_EQ(results.size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        const SiteCase& c = cases[i];
        SCOPED_TRACE(c.name);
        const FleetSiteResult& result = results[i];
        EXPECT_EQ(result.Site, c.name);
        EXPECT_EQ(result.Ok(), c.good) << result.Message;
        const SingleRun single = SingleDownload(c);
        // The single download's boxes, then, when nothing came back, the line of what to check.
        const size_t hint = result.Message.find("; Tried ");
        EXPECT_EQ(result.Message.substr(0, hint), single.message);
        EXPECT_EQ(hint != std::string::npos, !c.good && result.Bytes == 0) << result.Message;
        const std::string folder = out.File(c.name);
        EXPECT_EQ(FilesByExtension(folder), single.files);
        EXPECT_EQ(result.Files, static_cast<int>(single.files.size()));
        for (const std::string& path : result.Paths) {
            EXPECT_EQ(std::filesystem::path(path).parent_path(), std::filesystem::path(folder));
        }
        // The site's trace holds its own exchange, whole, and nothing of another site's.
        const std::string trace = ReadFile(folder + "/debugdown.log");
        EXPECT_EQ(Sum(TracedCounts(trace, "received")), result.Bytes);
        if (c.good) {
            EXPECT_EQ(result.Bytes, single.bytes);
            EXPECT_EQ(TracedCounts(trace, "sent").size(), sims[i]->Requests().size());
        }
    }
    EXPECT_EQ(std::count_if(results.begin(), results.end(), [](const FleetSiteResult& r) { return !r.Ok(); }),
              3);

    const std::string csv = FleetReportCsv(results);
    EXPECT_EQ(csv.rfind("site,result,files,bytes,seconds,message,", 0), 0u);
    for (const SiteCase& c : cases) {
        EXPECT_NE(csv.find("\n" + c.name + (c.good ? ",ok," : ",failed,")), std::string::npos) << c.name;
    }
}

// Two sites on one serial device (the second written through a link to it): the second opens the port
// only after the first has let it go (the port is opened for exclusive use, so an overlap would also
// fail the second), and both get their files.
TEST(FleetRun, SitesOnOneSerialDeviceTakeTurns) {
    SimOptions simOptions;
    simOptions.personality = "kazur-block";
    Simulator ups(simOptions);
    ASSERT_TRUE(ups.StartPty());
    TempDir out;
    const std::string alias = out.File("ups-link");
    std::filesystem::create_symlink(ups.DevicePath(), alias);

    std::vector<FleetSite> sites;
    std::string error;
    const std::string text =
        "first serial:" + ups.DevicePath() + " kazur\nsecond serial:" + alias + " kazur\n";
    ASSERT_TRUE(ParseFleetFile(text, &sites, &error)) << error;
    FleetOptions options;
    options.Jobs = 2;
    options.OutFolder = out.Path();
    SystemEnvironment machine;
    FleetRun run(sites, options, machine);
    run.Run();
    ups.WaitUntilQuiet();
    ups.Stop();

    const std::vector<FleetSiteResult>& results = run.Results();
    for (const FleetSiteResult& result : results) {
        EXPECT_TRUE(result.Ok()) << result.Site << ": " << result.Message;
        EXPECT_EQ(result.Files, 3) << result.Site;
    }
    // Each site holds the port from its start to its end: the spans do not overlap.
    ASSERT_EQ(results.size(), 2u);
    const FleetSiteResult& earlier = results[0].StartedAt <= results[1].StartedAt ? results[0] : results[1];
    const FleetSiteResult& later = &earlier == &results[0] ? results[1] : results[0];
    EXPECT_GE(later.StartedAt, earlier.StartedAt + earlier.Seconds);
    // Both identified the UPS, one after the other.
    int identifications = 0;
    for (const Bytes& request : ups.Requests()) {
        identifications += request.size() > 4 && request[3] == 'G' && request[4] == 'I' ? 1 : 0;
    }
    EXPECT_EQ(identifications, 2);
}

// Two sites behind one network adapter, which tunnels one serial line: one after the other.
// One adapter written two ways (a zero before the port, its host name) is still one adapter.
TEST(FleetRun, SitesBehindOneAdapterTakeTurns) {
    for (const std::string second : {"127.0.0.1:0", "localhost:"}) {
        SCOPED_TRACE(second);
        SimOptions simOptions;
        simOptions.personality = "vorne";
        Simulator ups(simOptions);
        ASSERT_TRUE(ups.StartTcp());
        TempDir out;
        std::vector<FleetSite> sites;
        std::string error;
        const std::string port = std::to_string(ups.TcpPort());
        ASSERT_TRUE(ParseFleetFile("a 127.0.0.1:" + port + " vorne\nb " + second + port + " vorne history\n",
                                   &sites, &error))
            << error;
        FleetOptions options;
        options.OutFolder = out.Path();
        SystemEnvironment machine;
        FleetRun run(sites, options, machine);
        run.Run();
        ups.WaitUntilQuiet();
        ups.Stop();
        const std::vector<FleetSiteResult>& results = run.Results();
        ASSERT_EQ(results.size(), 2u);
        EXPECT_TRUE(results[0].Ok()) << results[0].Message;
        EXPECT_TRUE(results[1].Ok()) << results[1].Message;
        const FleetSiteResult& earlier =
            results[0].StartedAt <= results[1].StartedAt ? results[0] : results[1];
        const FleetSiteResult& later = &earlier == &results[0] ? results[1] : results[0];
        EXPECT_GE(later.StartedAt, earlier.StartedAt + earlier.Seconds);
        EXPECT_EQ(ups.TcpConnections(), 2);
    }
}

}  // namespace

namespace {

// The sites' files by extension, and the fleet's results, of a run of `text` into a new folder.
struct SerialRun {
    std::vector<FleetSiteResult> results;
    std::vector<std::map<std::string, std::string>> files;  // one a site, in the file's order
};

SerialRun RunSerialFleet(const std::string& text) {
    std::vector<FleetSite> sites;
    std::string error;
    EXPECT_TRUE(ParseFleetFile(text, &sites, &error)) << error;
    TempDir out;
    FleetOptions options;
    options.Jobs = 4;
    options.OutFolder = out.Path();
    options.Debug = true;
    SystemEnvironment machine;
    FleetRun run(sites, options, machine);
    run.Run();
    SerialRun result{run.Results(), {}};
    for (const FleetSite& site : sites) {
        result.files.push_back(FilesByExtension(run.SiteFolder(site)));
    }
    return result;
}

}  // namespace

// Four sites on one paced serial line, one after the other: each opens the line only once the UPS's
// answer to the closing speed reset of the site before (which the download sends and does not read)
// can no longer be on its way, so none reads another's late bytes; a UPS that does not answer the reset
// is the same. Every site gets the files a run of its own gets.
TEST(FleetRun, FourSitesOnOnePacedSerialLine) {
    for (bool answersReset : {true, false}) {
        SCOPED_TRACE(answersReset ? "UPS answers the reset" : "UPS does not answer the reset");
        SimOptions simOptions;
        simOptions.personality = "kazur-block";
        simOptions.paced = true;
        simOptions.kazur.answersReset = answersReset;
        Simulator ups(simOptions);
        ASSERT_TRUE(ups.StartPty());
        std::string text;
        for (const char* name : {"one", "two", "three", "four"}) {
            text += std::string(name) + " serial:" + ups.DevicePath() + " kazur events\n";
        }
        const SerialRun shared = RunSerialFleet(text);
        // A run of its own knows nothing of the reset the last site sent, as a new program would not:
        // it starts once the line has fallen quiet.
        ups.WaitUntilQuiet();
        const SerialRun alone = RunSerialFleet("alone serial:" + ups.DevicePath() + " kazur events\n");
        ups.WaitUntilQuiet();
        ups.Stop();
        ASSERT_EQ(alone.results.size(), 1u);
        ASSERT_TRUE(alone.results[0].Ok()) << alone.results[0].Message;
        ASSERT_EQ(shared.results.size(), 4u);
        for (size_t i = 0; i < shared.results.size(); ++i) {
            SCOPED_TRACE(shared.results[i].Site);
            EXPECT_TRUE(shared.results[i].Ok()) << shared.results[i].Message;
            EXPECT_TRUE(shared.files[i] == alone.files[0]);
        }
    }
}

// Interrupted while a site downloads from a paced serial line (a read under way) and another waits for
// the same line: the first stops within a moment with its link closed and its files named as
// incomplete; the second never starts.
TEST(FleetRun, InterruptStopsASerialDownloadAndStartsNoOther) {
    SimOptions simOptions;
    simOptions.personality = "kazur-block";
    simOptions.paced = true;
    Simulator ups(simOptions);
    ASSERT_TRUE(ups.StartPty());
    std::vector<FleetSite> sites;
    std::string error;
    ASSERT_TRUE(ParseFleetFile(
        "first serial:" + ups.DevicePath() + " kazur\nsecond serial:" + ups.DevicePath() + " kazur\n", &sites,
        &error))
        << error;
    TempDir out;
    FleetOptions options;
    options.OutFolder = out.Path();
    SystemEnvironment machine;
    FleetRun run(sites, options, machine);
    std::chrono::steady_clock::time_point interrupted;
    run.Run(
        [&] {
            // Once the configuration records are on their way, at 9600 baud for seconds more.
            const std::vector<FleetSiteStatus> running = run.Running();
            if (!run.Interrupted() && !running.empty() && running[0].Stage.rfind("Configuration", 0) == 0) {
                interrupted = std::chrono::steady_clock::now();
                run.Interrupt();
            }
        },
        50);
    const double afterInterrupt =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - interrupted).count();
    ASSERT_TRUE(run.Interrupted()) << "the configuration stage was never seen";
    EXPECT_LT(afterInterrupt, 2.0);
    const std::vector<FleetSiteResult>& results = run.Results();
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0].State, FleetSiteState::Interrupted) << results[0].Message;
    EXPECT_GE(results[0].Files, 1);  // the records finished before the stop are in files
    EXPECT_EQ(results[0].Message.rfind("Interrupted (download incomplete); files left: ", 0), 0u)
        << results[0].Message;
    EXPECT_EQ(results[1].State, FleetSiteState::NotStarted);
    EXPECT_EQ(results[1].Message, "");
    EXPECT_TRUE(ups.PtyHungUp());  // the port is closed
    ups.Stop();
    const std::string csv = FleetReportCsv(results);
    EXPECT_NE(csv.find("\nfirst,interrupted,"), std::string::npos) << csv;
    EXPECT_NE(csv.find("\nsecond,not started,0,0,"), std::string::npos) << csv;
}

}  // namespace ondravel
