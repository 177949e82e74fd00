// What answers on a link, found without downloading: the simulated UPS of each kind on a real
// pseudo-terminal and behind a loopback adapter, asked with no family, the right one and the wrong
// one; then the links where nothing answers, and a stop asked for while the identification waits.

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "base/CancelFlag.h"
#include "base/Trace.h"
#include "link/SystemEnvironment.h"
#include "session/IdentifyUps.h"
#include "upssim/core/InMemoryUps.h"
#include "upssim/core/KazurUps.h"
#include "upssim/core/Simulator.h"

namespace ondravel {

namespace {

enum class Asked { NoFamily, Right, Wrong };

struct IdentifyRow {
    const char* personality;
    bool network;
    Asked asked;
};

UpsFamily FamilyOf(const std::string& personality) {
    return personality == "vorne" ? UpsFamily::Vorne : UpsFamily::Kazur;
}

IdentifyAsk AskFor(const IdentifyRow& row) {
    IdentifyAsk ask;
    const UpsFamily right = FamilyOf(row.personality);
    ask.OnlyFamily = row.asked != Asked::NoFamily;
    ask.Family =
        row.asked == Asked::Wrong ? (right == UpsFamily::Kazur ? UpsFamily::Vorne : UpsFamily::Kazur) : right;
    return ask;
}

// The first byte of each request, or its two command letters for a KAZUR frame ("SB", "GI").
std::vector<std::string> RequestNames(const std::vector<Bytes>& requests) {
    std::vector<std::string> names;
    for (const Bytes& request : requests) {
        if (request.size() >= 5 && request[0] == 0x02) {
            std::string name(request.begin() + 3, request.begin() + 5);
            if (name == "SB") {
                name += static_cast<char>(request[7]);  // the speed code
            }
            names.push_back(name);
        } else if (!request.empty()) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "%02X", request[0]);
            names.emplace_back(hex);
        }
    }
    return names;
}

class IdentifyTable : public ::testing::TestWithParam<IdentifyRow> {};

TEST_P(IdentifyTable, FindsTheFamilyKindAndSerialNumber) {
    const IdentifyRow& row = GetParam();
    SimOptions options;
    options.personality = row.personality;
    options.kazur.memoryProtocol = options.personality == "kazur-memory";
    options.kazur.serialNumber = "KZ7654321";
    options.vorne.identification = 2345;  // asks for the extended identification
    Simulator simulator(options);
    LinkTarget target;
    if (row.network) {
        ASSERT_TRUE(simulator.StartTcp());
        target = AdapterTarget("127.0.0.1", std::to_string(simulator.TcpPort()));
    } else {
        ASSERT_TRUE(simulator.StartPty());
        target = SerialDeviceTarget(simulator.DevicePath());
    }
    SystemEnvironment machine;
    Trace trace;
    const UpsIdentity identity = IdentifyUps(target, machine, trace, nullptr, AskFor(row));
    simulator.WaitUntilQuiet();
    simulator.Stop();
    const std::vector<std::string> requests = RequestNames(simulator.Requests());

    const UpsFamily family = FamilyOf(row.personality);
    EXPECT_TRUE(identity.LinkOpened);
    if (row.asked == Asked::Wrong) {
        EXPECT_FALSE(identity.Answered);
        EXPECT_EQ(identity.Why, "no answer");
        return;
    }
    ASSERT_TRUE(identity.Answered) << identity.Tried << ": " << identity.Why;
    EXPECT_EQ(identity.Family, family);
    EXPECT_EQ(identity.Why, "");
    if (family == UpsFamily::Vorne) {
        EXPECT_EQ(identity.SerialNumber, "2345");
        EXPECT_TRUE(identity.VorneExtended);
        EXPECT_EQ(requests, (std::vector<std::string>{"C0", "F0"}));
        EXPECT_EQ(identity.FamiliesTried, std::vector<UpsFamily>{UpsFamily::Vorne});
        return;
    }
    EXPECT_EQ(identity.Kind, options.kazur.memoryProtocol ? KazurKind::Memory : KazurKind::Block);
    EXPECT_EQ(identity.SerialNumber, "KZ7654321");
    EXPECT_EQ(identity.Model, "KAZUR 10 KVA");
    EXPECT_EQ(identity.Firmware, "FW 01.02.03");
    EXPECT_EQ(identity.VersionText, "DSP 2.10.07 F1.3");
    // VORNE's one byte first when no family was given (noise to a KAZUR UPS, which keeps no request
    // of it); then only the identification requests, over a serial port with the speed agreement
    // before and the speed reset after.
    EXPECT_EQ(identity.FamiliesTried.front(),
              row.asked == Asked::NoFamily ? UpsFamily::Vorne : UpsFamily::Kazur);
    EXPECT_EQ(identity.FamiliesTried.back(), UpsFamily::Kazur);
    std::vector<std::string> expected;
    if (!row.network) {
        expected.push_back("SB5");
    }
    expected.insert(expected.end(), {"GI", "GE"});
    if (!row.network) {
        expected.push_back("SB0");
        EXPECT_EQ(identity.Speeds, (std::vector<long>{1200, 115200}));
        EXPECT_GT(identity.SerialPortQuietUntil, std::chrono::steady_clock::time_point{});
    } else {
        EXPECT_TRUE(identity.Speeds.empty());
    }
    EXPECT_EQ(requests, expected);
}

std::vector<IdentifyRow> AllRows() {
    std::vector<IdentifyRow> rows;
    for (const char* personality : {"kazur-block", "kazur-memory", "vorne"}) {
        for (const bool network : {false, true}) {
            for (const Asked asked : {Asked::NoFamily, Asked::Right, Asked::Wrong}) {
                rows.push_back({personality, network, asked});
            }
        }
    }
    return rows;
}

std::string RowName(const ::testing::TestParamInfo<IdentifyRow>& info) {
    std::string name = info.param.personality;
    for (char& c : name) {
        if (c == '-') {
            c = '_';
        }
    }
    name += info.param.network ? "_network" : "_serial";
    const char* asked[] = {"_nofamily", "_right", "_wrong"};
    return name + asked[static_cast<int>(info.param.asked)];
}

INSTANTIATE_TEST_SUITE_P(EveryKindWayAndAsk, IdentifyTable, ::testing::ValuesIn(AllRows()), RowName);

// Links where nothing answers as asked, on the UPS in memory (virtual time) or the machine's own.
struct SilentRow {
    const char* name;
    const char* personality;  // "" : no UPS at all, the machine's own port or address
    bool network;
    std::vector<Fault> faults;
    bool refuseSpeed;
    const char* tried;
    const char* why;
};

class SilentLinks : public ::testing::TestWithParam<SilentRow> {};

TEST_P(SilentLinks, SayWhatWasTriedAndWhy) {
    const SilentRow& row = GetParam();
    SystemEnvironment machine;
    Trace trace;
    LinkTarget target = row.network ? AdapterTarget("127.0.0.1", "1") : SerialDeviceTarget("/dev/ttyUPSSIM0");
    UpsIdentity identity;
    if (*row.personality == '\0') {
        if (!row.network) {
            target = SerialDeviceTarget("/nonexistent/ondravel-port");
        }
        identity = IdentifyUps(target, machine, trace, nullptr);
    } else {
        SimOptions options;
        options.personality = row.personality;
        options.faults = row.faults;
        options.kazur.refuseSpeed = row.refuseSpeed;
        InMemoryUps ups(options);
        identity = IdentifyUps(target, ups.Environment(), trace, nullptr);
    }
    EXPECT_FALSE(identity.Answered);
    EXPECT_EQ(identity.Tried, row.tried);
    EXPECT_EQ(identity.Why, row.why);
}

std::vector<Fault> SilentFrom(int first, int last) {
    std::vector<Fault> faults;
    for (int request = first; request <= last; ++request) {
        faults.push_back({request, FaultKind::Silence, -1});
    }
    return faults;
}

const SilentRow SilentRows[] = {
    {"silent_port", "vorne", false, SilentFrom(1, 10), false,
     "port /dev/ttyUPSSIM0: VORNE at 9600 baud, KAZUR at 1200, 9600 and 115200 baud", "no answer"},
    {"silent_adapter", "vorne", true, SilentFrom(1, 10), false, "adapter 127.0.0.1:1: VORNE, KAZUR",
     "no answer"},
    {"no_such_port",
     "",
     false,
     {},
     false,
     "port /nonexistent/ondravel-port: VORNE, KAZUR",
     "the port could not be opened"},
    {"adapter_refuses",
     "",
     true,
     {},
     false,
     "adapter 127.0.0.1:1: VORNE, KAZUR",
     "no connection to the adapter"},
};

INSTANTIATE_TEST_SUITE_P(NothingAnswers, SilentLinks, ::testing::ValuesIn(SilentRows),
                         [](const ::testing::TestParamInfo<SilentRow>& info) { return info.param.name; });

// A KAZUR UPS that refuses the fast speed is identified at 1200 baud, which is all it accepts.
TEST(IdentifyUps, SpeedRefusedStaysAtTheSlowSpeed) {
    SimOptions options;
    options.kazur.refuseSpeed = true;
    InMemoryUps ups(options);
    Trace trace;
    IdentifyAsk ask;
    ask.OnlyFamily = true;
    const UpsIdentity identity =
        IdentifyUps(SerialDeviceTarget("/dev/ttyUPSSIM0"), ups.Environment(), trace, nullptr, ask);
    ASSERT_TRUE(identity.Answered);
    EXPECT_EQ(identity.Speeds, std::vector<long>{1200});
    EXPECT_EQ(RequestNames(ups.Requests()), (std::vector<std::string>{"SB5", "GI", "GE", "SB0"}));
}

// A stop asked for while the identification waits on a silent port ends it at once: the families not
// asked yet are never asked.
TEST(IdentifyUps, StopEndsTheWait) {
    SimOptions options;
    options.personality = "vorne";
    options.faults = SilentFrom(1, 10);
    Simulator simulator(options);
    ASSERT_TRUE(simulator.StartPty());
    SystemEnvironment machine;
    Trace trace;
    CancelFlag cancel;
    std::thread stopper([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        cancel.Request();
    });
    const UpsIdentity identity =
        IdentifyUps(SerialDeviceTarget(simulator.DevicePath()), machine, trace, &cancel);
    stopper.join();
    simulator.Stop();
    EXPECT_FALSE(identity.Answered);
    EXPECT_EQ(identity.Why, "stopped");
    EXPECT_EQ(identity.FamiliesTried, std::vector<UpsFamily>{UpsFamily::Vorne});
}

// Identifications of different targets side by side, as a scan runs them: each finds its own UPS.
TEST(IdentifyUps, SideBySideEachFindsItsOwn) {
    const char* personalities[] = {"kazur-block", "vorne",       "kazur-memory",
                                   "vorne",       "kazur-block", "kazur-memory"};
    constexpr int count = sizeof personalities / sizeof personalities[0];
    UpsIdentity found[count];
    std::vector<std::thread> threads;
    for (int i = 0; i < count; ++i) {
        threads.emplace_back([&, i] {
            SimOptions options;
            options.personality = personalities[i];
            options.kazur.memoryProtocol = options.personality == "kazur-memory";
            options.kazur.serialNumber = "KZ" + std::to_string(i);
            options.vorne.identification = static_cast<uint16_t>(1000 + i);
            InMemoryUps ups(options);
            Trace trace;
            const LinkTarget target =
                i % 2 == 0 ? SerialDeviceTarget("/dev/ttyUPSSIM0") : AdapterTarget("127.0.0.1", "34000");
            found[i] = IdentifyUps(target, ups.Environment(), trace, nullptr);
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    for (int i = 0; i < count; ++i) {
        const bool vorne = std::string(personalities[i]) == "vorne";
        ASSERT_TRUE(found[i].Answered) << i;
        EXPECT_EQ(found[i].Family, vorne ? UpsFamily::Vorne : UpsFamily::Kazur) << i;
        EXPECT_EQ(found[i].SerialNumber, vorne ? std::to_string(1000 + i) : "KZ" + std::to_string(i)) << i;
    }
}

}  // namespace

}  // namespace ondravel
