// What answers on a link, through the program: --identify against simulated UPSs of every kind on a
// pseudo-terminal and on loopback TCP; a download without its family, byte for byte the download with
// the right one; and the links where nothing answers as asked, with the line of what to check.

#include <algorithm>
#include <map>

#include "CliTestFixture.h"

namespace ondravel {

namespace {

struct KindRow {
    const char* personality;
    bool network;
};

std::string RowName(const ::testing::TestParamInfo<KindRow>& info) {
    std::string name = info.param.personality;
    std::replace(name.begin(), name.end(), '-', '_');
    return name + (info.param.network ? "_network" : "_serial");
}

const KindRow KindRows[] = {{"kazur-block", false}, {"kazur-block", true}, {"kazur-memory", false},
                            {"kazur-memory", true}, {"vorne", false},      {"vorne", true}};

class IdentifyCli : public CliTest, public ::testing::WithParamInterface<KindRow> {
  protected:
    std::unique_ptr<Simulator> Start() const {
        return GetParam().network ? StartTcpUps(GetParam().personality) : StartPtyUps(GetParam().personality);
    }
    std::vector<std::string> LinkArgs(const Simulator& ups) const {
        return GetParam().network ? std::vector<std::string>{"--network", Address(ups)}
                                  : std::vector<std::string>{"--serial", ups.DevicePath()};
    }
    std::string LinkWords(const Simulator& ups) const {
        return GetParam().network ? "adapter " + Address(ups) : "port " + ups.DevicePath();
    }
};

// Every file of a folder; the configuration's date line, the time it was written, left out.
std::map<std::string, std::string> FilesIn(const std::string& folder) {
    std::map<std::string, std::string> files;
    for (const std::string& name : ListFolder(folder)) {
        std::string contents = ReadFile(folder + "/" + name);
        const size_t date = contents.find("Date: ");
        if (date != std::string::npos) {
            contents.erase(date, contents.find('\n', date) - date);
        }
        files[name] = contents;
    }
    return files;
}

TEST_P(IdentifyCli, SaysWhatAnswers) {
    const auto ups = Start();
    std::vector<std::string> args = LinkArgs(*ups);
    args.insert(args.begin(), "--identify");
    const CliResult result = RunCli(Invocation(args));

    EXPECT_EQ(result.exitCode, 0) << result.err;
    const bool network = GetParam().network;
    std::vector<std::string> expected;
    if (std::string(GetParam().personality) == "vorne") {
        expected = {"Family: VORNE", "Identification number: 1234", "Extended identification: yes",
                    "Tried: " + LinkWords(*ups) + (network ? ": VORNE" : ": VORNE at 9600 baud")};
    } else {
        const bool memory = std::string(GetParam().personality) == "kazur-memory";
        expected = {"Family: KAZUR",
                    std::string("Kind: ") + (memory ? "memory" : "block") + " protocol",
                    "Serial number: KZ1234567890123",
                    "Model: KAZUR 10 KVA",
                    "Firmware: FW 01.02.03",
                    "Version: DSP 2.10.07 F1.3"};
        if (!network) {
            expected.push_back("Speeds: 1200 and 115200 baud");
        }
        expected.push_back("Tried: " + LinkWords(*ups) +
                           (network ? ": VORNE, KAZUR" : ": VORNE at 9600 baud, KAZUR at 1200 baud"));
    }
    EXPECT_EQ(Lines(result.out), expected) << result.err;
    EXPECT_EQ(result.err, "");
    EXPECT_TRUE(ListFolder(Out()).empty());
}

// The same UPS downloaded without its family and with it, at the same stamp: the same files, byte for
// byte; the first says which family it found.
TEST_P(IdentifyCli, DownloadWithoutFamilyIsTheRightFamilysDownload) {
    const bool vorne = std::string(GetParam().personality) == "vorne";
    std::map<std::string, std::string> files[2];
    for (const bool given : {false, true}) {
        const auto ups = Start();
        std::vector<std::string> args = LinkArgs(*ups);
        if (given) {
            args.push_back(vorne ? "--vorne" : "--kazur");
        }
        CliInvocation invocation = Invocation(args);
        const std::string folder = Out() + (given ? "/given" : "/found");
        ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
        invocation.folder = folder;
        invocation.env.emplace_back("ONDRAVEL_STAMP_TIME", "2024-07-05 14:03:09");
        const CliResult result = RunCli(invocation);
        EXPECT_EQ(result.exitCode, 0) << result.err;
        const std::string found =
            vorne ? "Found a VORNE UPS (identification number 1234) on " + LinkWords(*ups)
                  : std::string("Found a KAZUR UPS (") +
                        (std::string(GetParam().personality) == "kazur-memory" ? "memory" : "block") +
                        " protocol, serial number KZ1234567890123) on " + LinkWords(*ups);
        EXPECT_EQ(Lines(result.err).front() == found, !given) << result.err;
        files[given ? 1 : 0] = FilesIn(folder);
    }
    EXPECT_EQ(files[0].size(), vorne ? 2u : 3u);
    EXPECT_EQ(files[0], files[1]);
}

INSTANTIATE_TEST_SUITE_P(EveryKindAndWay, IdentifyCli, ::testing::ValuesIn(KindRows), RowName);

std::vector<Fault> SilentFrom(int first, int last) {
    std::vector<Fault> faults;
    for (int request = first; request <= last; ++request) {
        faults.push_back({request, FaultKind::Silence, -1});
    }
    return faults;
}

// Nothing answers as asked: exit 1, the system's own text as it is, then what was tried and what to
// check.
TEST_F(CliTest, NothingAnsweringSaysWhatToCheck) {
    const auto silent = StartPtyUps("kazur-block", SilentFrom(1, 20));
    const auto vornePty = StartPtyUps("vorne");
    const auto kazurTcp = StartTcpUps("kazur-block");
    const std::string silentPort = silent->DevicePath();
    const std::string vornePort = vornePty->DevicePath();
    const struct {
        std::vector<std::string> args;
        std::vector<std::string> err;
    } cases[] = {
        // Nothing answers: the port opened and the requests went out.
        {{"--serial", silentPort, "--kazur"},
         {"Cannot open serial port",
          "Tried KAZUR on port " + silentPort +
              " at 1200, 9600 and 115200 baud: the port opened and the requests went out, but nothing came "
              "back. Check the cable and the UPS's service port, then try ondravel-cli --identify --serial " +
              silentPort}},
        {{"--identify", "--serial", silentPort},
         {"No UPS answered: no answer",
          "Tried: port " + silentPort + ": VORNE at 9600 baud, KAZUR at 1200, 9600 and 115200 baud",
          "Check the cable and the UPS's service port, and that the UPS is on"}},
        {{"--serial", silentPort},
         {"No UPS answered: no answer",
          "Tried: port " + silentPort + ": VORNE at 9600 baud, KAZUR at 1200, 9600 and 115200 baud",
          "Check the cable and the UPS's service port, and that the UPS is on"}},
        // The other family answers.
        {{"--serial", vornePort, "--kazur"},
         {"Cannot open serial port", "Tried KAZUR on port " + vornePort +
                                         " at 1200, 9600 and 115200 baud: no KAZUR answer, but a VORNE UPS "
                                         "answers here: use --vorne"}},
        // The adapter refuses the connection (nothing listens on port 1 of the loopback).
        {{"--network", "127.0.0.1:1", "--vorne"},
         {"Cannot connect to 127.0.0.1:1",
          "Tried VORNE on adapter 127.0.0.1:1: the adapter took no connection. Check its address and port, "
          "its "
          "power and the network, then try ondravel-cli --identify --network 127.0.0.1:1"}},
        {{"--identify", "--network", "127.0.0.1:1"},
         {"No UPS answered: no connection to the adapter", "Tried: adapter 127.0.0.1:1: VORNE, KAZUR",
          "Check the adapter's address and port, its power and the network"}},
        // A port that is not there.
        {{"--identify", "--serial", Out() + "/no-such-port"},
         {"No UPS answered: the port could not be opened",
          "Tried: port " + Out() + "/no-such-port: VORNE, KAZUR",
          "Check the device name (ondravel-cli --list-ports) and its permissions"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.front() + " " + c.args[1] + " " + c.args.back());
        const CliResult result = RunCli(Invocation(c.args));
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(Lines(result.err), c.err) << result.err;
        EXPECT_EQ(result.out, "");
    }
    (void)kazurTcp;
}

// On a terminal, one line says where the first request goes while nothing has come back; the first
// bar takes its place.
TEST_F(CliTest, ConnectingLineOnATerminal) {
    const auto ups = StartTcpUps("kazur-block");
    CliInvocation invocation = Invocation({"--network", Address(*ups), "--kazur", "--records", "events"});
    invocation.stderrTerminal = true;
    const CliResult result = RunCli(invocation);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    const std::string connecting = "\rConnecting to adapter " + Address(*ups) + " (KAZUR)";
    EXPECT_EQ(result.err.rfind(connecting, 0), 0u) << result.err;
    // Blanked, then the bar drawn from the start of the same line.
    const std::string blank =
        "\r" + std::string(connecting.size() - 1, ' ') + "\r\rEvent records downloading";
    EXPECT_NE(result.err.find(blank), std::string::npos) << result.err;
}

// A host name is resolved once, before the guard and the identification: they go to the address found;
// a name that does not resolve says the resolver's reason, with nothing sent.
TEST_F(CliTest, IdentifyResolvesAHostName) {
    const auto ups = StartTcpUps("vorne");
    const std::string port = std::to_string(ups->TcpPort());
    const CliResult found = RunCli(Invocation({"--identify", "--network", "localhost:" + port}));
    EXPECT_EQ(found.exitCode, 0) << found.err;
    EXPECT_NE(found.out.find("Family: VORNE\n"), std::string::npos) << found.out;
    EXPECT_NE(found.out.find("Tried: adapter 127.0.0.1:" + port), std::string::npos) << found.out;

    if (!CanHideNameServer(Out())) {
        GTEST_SKIP() << "no mount namespace here to keep name lookups on this machine";
    }
    const int requests = ups->RequestCount();
    const CliResult unresolved = RunCli(
        WithoutOutsideNameServer(Invocation({"--identify", "--network", "nowhere.invalid:" + port}), Out()));
    EXPECT_EQ(unresolved.exitCode, 1);
    EXPECT_EQ(unresolved.err.rfind("Cannot resolve nowhere.invalid: ", 0), 0u) << unresolved.err;
    EXPECT_EQ(ups->RequestCount(), requests);
}

}  // namespace

}  // namespace ondravel
