// The scan through the real ondravel-cli, on pseudo-terminals behind a device tree of the test's own
// and on simulated adapters at several loopback addresses: the table, the JSON, the fleet file that
// the fleet run downloads as single downloads do, targets refused before anything is contacted, a
// port in use, and Ctrl+C.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "CliTestFixture.h"
#include "download/LinkTarget.h"
#include "program/SingleInstance.h"
#include "support/FakeDeviceTree.h"

namespace ondravel {

namespace {

// A loopback listener that takes connections and never says a word: an adapter whose UPS is silent.
class SilentAdapter {
  public:
    // Returns with the socket already listening, so Link() is valid and a scan can connect before
    // the thread's first turn. gtest's fatal ASSERT macros can't be used in a constructor, hence
    // EXPECT for the bind and listen checks.
    explicit SilentAdapter(const std::string& address) {
        listener_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in where{};
        where.sin_family = AF_INET;
        inet_pton(AF_INET, address.c_str(), &where.sin_addr);
        EXPECT_EQ(bind(listener_, reinterpret_cast<sockaddr*>(&where), sizeof(where)), 0);
        EXPECT_EQ(listen(listener_, 8), 0);
        // The port was left at 0, so the kernel picked a free one at bind; getsockname overwrites
        // `where` with the real port, in network byte order, which ntohs turns back for the text.
        socklen_t size = sizeof(where);
        getsockname(listener_, reinterpret_cast<sockaddr*>(&where), &size);
        link_ = address + ":" + std::to_string(ntohs(where.sin_port));
        thread_ = std::thread([this] {
            while (!stop_) {
                // The 50 ms limit lets the loop look at stop_ again. A bare accept would block
                // with no client, and the join in the destructor would then never return.
                pollfd wait{listener_, POLLIN, 0};
                if (poll(&wait, 1, 50) == 1) {
                    const int connection = accept(listener_, nullptr, nullptr);
                    if (connection >= 0) {
                        // The connection is kept open and never read. Closing it here would show
                        // the scan a hang-up instead of silence, which is a different result from
                        // the "no answer" the tests expect.
                        accepted_.push_back(connection);
                        ++connections_;
                    }
                }
            }
        });
    }
    // The order matters: the thread is told to stop and joined first, so nothing is polling the
    // listener or adding to accepted_ when the sockets are closed. A std::thread destroyed while
    // still joinable would end the whole test program.
    ~SilentAdapter() {
        stop_ = true;
        thread_.join();
        for (int connection : accepted_) {
            close(connection);
        }
        close(listener_);
    }
    SilentAdapter(const SilentAdapter&) = delete;
    SilentAdapter& operator=(const SilentAdapter&) = delete;

    const std::string& Link() const { return link_; }
    int Connections() const { return connections_; }

  private:
    int listener_ = -1;
    std::string link_;
    std::atomic<bool> stop_{false};
    // Atomic because the test reads the count while the listener thread is still raising it.
    // accepted_ needs no such care: the thread alone uses it until the join.
    std::atomic<int> connections_{0};
    std::vector<int> accepted_;
    std::thread thread_;
};

// Takes a loopback address of its own, so several simulated adapters can be told apart in one
// scan. Port 0 is asked for, and the port really used is read later through Link.
std::unique_ptr<Simulator> StartUpsAt(const std::string& personality, const std::string& address) {
    SimOptions options;
    options.personality = personality;
    auto ups = std::make_unique<Simulator>(options);
    EXPECT_TRUE(ups->StartTcp(0, address));
    return ups;
}

std::string Link(const Simulator& ups, const std::string& address) {
    return address + ":" + std::to_string(ups.TcpPort());
}

// A device of the test's tree that leads to a pseudo-terminal: dev/NAME, a built-in port when
// `uartType` is not 0.
std::string AddPtyDevice(const FakeDeviceTree& tree, const std::string& name, const Simulator& ups,
                         int uartType) {
    const std::string device = tree.Root() + "/dev/" + name;
    // The scan sees a stable name such as ttyUSB0 while the symlink leads to whatever
    // pseudo-terminal the simulator was given. create_symlink throws if the name is already there,
    // so names must differ within a tree.
    std::filesystem::create_symlink(ups.DevicePath(), device);
    if (uartType != 0) {
        std::filesystem::create_directories(tree.Root() + "/sys/class/tty/" + name);
        WriteFile(tree.Root() + "/sys/class/tty/" + name + "/type", std::to_string(uartType) + "\n");
    }
    return device;
}

std::map<std::string, std::string> FilesIn(const std::string& folder) {
    std::map<std::string, std::string> files;
    for (const std::string& name : ListFolder(folder)) {
        if (name != "debugdown.log") {
            files[name] = ReadFile(folder + "/" + name);
        }
    }
    return files;
}

// The files with the configuration's first line, the moment of its writing by the clock, left out.
std::map<std::string, std::string> WithoutClockLine(std::map<std::string, std::string> files) {
    // The map was passed by value, so the caller's copy stays whole. Erasing stops before the line
    // break: "Date: x\nrest" becomes "\nrest". A file that doesn't begin with "Date: " is left as
    // it is.
    for (auto& item : files) {
        if (item.second.rfind("Date: ", 0) == 0) {
            item.second.erase(0, item.second.find('\n'));
        }
    }
    return files;
}

// Where two folders' files differ, by name, size and first differing byte (not their contents).
std::string Differences(const std::map<std::string, std::string>& a,
                        const std::map<std::string, std::string>& b) {
    std::string text;
    for (const auto& [name, contents] : a) {
        const auto other = b.find(name);
        if (other == b.end()) {
            text += name + " only in the first\n";
        } else if (other->second != contents) {
            size_t at = 0;
            // Stops at the shorter length when one file is the beginning of the other: "abc"
            // against "abcd" reports 3 and 4 bytes with the first difference at 3.
            while (at < contents.size() && at < other->second.size() && contents[at] == other->second[at]) {
                ++at;
            }
            text += name + ": " + std::to_string(contents.size()) + " and " +
                    std::to_string(other->second.size()) + " bytes, first difference at " +
                    std::to_string(at) + "\n";
        }
    }
    // The first loop walked the names of `a`, so what remains to be reported is a name found in
    // `b` alone. Equal folders give an empty text.
    for (const auto& item : b) {
        if (a.count(item.first) == 0) {
            text += item.first + " only in the second\n";
        }
    }
    return text;
}

// The search resumes one character after the last hit, so overlapping hits count too: "aa" is
// found twice in "aaa". The JSON pieces searched for here can't overlap themselves.
size_t Count(const std::string& text, const std::string& piece) {
    size_t count = 0;
    for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) {
        ++count;
    }
    return count;
}

// The test process looks for guards where the child programs keep them.
class GuardFolder {
  public:
    explicit GuardFolder(const std::string& folder) {
        const char* before = std::getenv("XDG_RUNTIME_DIR");
        had_ = before != nullptr;
        // Copied into a string before setenv, which may invalidate the pointer getenv returned.
        // had_ keeps an unset variable apart from one set to nothing, so the destructor can
        // restore either.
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

// Given to the fleet run and to the single downloads alike, so that a stamp taken from the time
// can't make their files differ.
const std::pair<std::string, std::string> SameSecond = {"ONDRAVEL_STAMP_TIME", "2024-07-05 14:03:09"};

}  // namespace

TEST_F(CliTest, ScanFindsEveryUpsAndItsFleetFileDownloadsAsSingleDownloadsDo) {
    FakeDeviceTree tree;
    const auto memory = StartPtyUps("kazur-memory");
    const auto vornePty = StartPtyUps("vorne");
    const std::string usb = AddPtyDevice(tree, "ttyUSB0", *memory, 0);
    const std::string builtIn = AddPtyDevice(tree, "ttyS0", *vornePty, 4);
    const auto block = StartUpsAt("kazur-block", "127.0.0.2");
    const auto vorne = StartUpsAt("vorne", "127.0.0.3");
    const SilentAdapter silent("127.0.0.5");
    const std::string blockLink = Link(*block, "127.0.0.2");
    const std::string vorneLink = Link(*vorne, "127.0.0.3");
    const std::string nobody = "127.0.0.4:" + std::to_string(block->TcpPort());
    // Covers a whole-line comment, a plain link, and a range with a comment after it. Twenty links
    // come out in total: 2 serial devices, 3 on the command line, 1 from this file and the 14 host
    // addresses of the /28.
    WriteFile(Out() + "/targets.txt", "# the hall\n" + vorneLink + "\n127.0.9.0/28  # nothing there\n");
    const std::vector<std::string> scan = {"--scan",      blockLink,     nobody,
                                           silent.Link(), "--scan-file", "targets.txt"};

    std::vector<std::string> tableArgs = scan;
    tableArgs.insert(tableArgs.end(), {"--write-fleet", "fleet.txt"});
    const CliResult table = RunCli(Invocation(tableArgs));
    EXPECT_EQ(table.exitCode, 0) << table.err;
    const std::vector<std::string> rows = Lines(table.out);
    // Header, 2 serial rows, 4 adapter rows, one line for the whole range and the closing count
    // make 9. It is an ASSERT because the checks below index into rows.
    ASSERT_EQ(rows.size(), 9u) << table.out;
    // A row's link, then the rest with single blanks between its cells.
    const auto row = [&rows](size_t i, const std::string& link, const std::string& rest) {
        EXPECT_EQ(rows[i].rfind(link + " ", 0), 0u) << rows[i];
        std::string cells;
        // Leading blanks are dropped and longer runs shrink to one, so the check doesn't depend on
        // column widths. The min keeps substr from throwing when a row is shorter than its link.
        for (const char c : rows[i].substr(std::min(rows[i].size(), link.size()))) {
            if (c != ' ' || (!cells.empty() && cells.back() != ' ')) {
                cells += c;
            }
        }
        // Compared as a beginning, so a row may carry further text after the cells named here.
        EXPECT_EQ(cells.substr(0, rest.size()), rest) << rows[i];
    };
    EXPECT_EQ(rows[0].rfind("LINK ", 0), 0u);
    row(1, builtIn, "VORNE - 1234 - -");
    row(2, usb, "KAZUR memory KZ1234567890123 KAZUR 10 KVA FW 01.02.03");
    row(3, blockLink, "KAZUR block KZ1234567890123 KAZUR 10 KVA FW 01.02.03");
    row(4, nobody, "no connection to the adapter (tried VORNE, KAZUR)");
    row(5, silent.Link(), "no answer (tried VORNE, KAZUR)");
    row(6, vorneLink, "VORNE - 1234 - -");
    EXPECT_EQ(rows[7],
              "127.0.9.0/28: 14 of 14 addresses without an answer (14 no connection to the adapter)");
    EXPECT_EQ(rows[8], "4 UPSs found, 20 of 20 links probed");
    // Shows that "no answer" in row 5 was reached by connecting and waiting, not by a refused
    // connection as in row 4.
    EXPECT_GT(silent.Connections(), 0);
    EXPECT_NE(table.err.find("fleet.txt written: 4 sites"), std::string::npos) << table.err;

    std::vector<std::string> jsonArgs = scan;
    jsonArgs.push_back("--json");
    const CliResult json = RunCli(Invocation(jsonArgs));
    EXPECT_EQ(json.exitCode, 0) << json.err;
    EXPECT_EQ(json.out.rfind("{\"links\":[\n", 0), 0u) << json.out;
    EXPECT_EQ(Count(json.out, "{\"link\":"), 20u);
    EXPECT_EQ(Count(json.out, "\"answered\":true"), 4u);
    // The 14 addresses of the range plus `nobody`. With the 4 that answered and the silent
    // adapter, that accounts for the 20 links.
    EXPECT_EQ(Count(json.out, "\"why\":\"no connection to the adapter\""), 15u);
    // The last host address of the /28. The target file gives the range no port, and the link
    // appears with 34000.
    EXPECT_NE(json.out.find("{\"link\":\"127.0.9.14:34000\",\"way\":\"network\",\"answered\":false"),
              std::string::npos);
    EXPECT_NE(json.out.find("{\"link\":\"" + usb +
                            "\",\"way\":\"serial\",\"answered\":true,\"family\":\"KAZUR\","
                            "\"kind\":\"memory\""),
              std::string::npos)
        << json.out;
    EXPECT_NE(json.out.find("\n],\"probed\":20,\"answered\":4,\"interrupted\":false}\n"), std::string::npos);

    const std::vector<std::string> fleet = Lines(ReadFile(Out() + "/fleet.txt"));
    ASSERT_EQ(fleet.size(), 5u);
    EXPECT_EQ(fleet[0].rfind("# ", 0), 0u);
    const std::vector<std::string> links = {"serial:" + builtIn, "serial:" + usb, blockLink, vorneLink};
    const std::vector<std::string> families = {"vorne", "kazur", "kazur", "vorne"};
    std::vector<std::string> names;
    for (size_t i = 0; i < links.size(); ++i) {
        std::string line = fleet[i + 1];
        // Lines splits at line breaks, so turning blanks into breaks cuts "name link family" into
        // its three fields. This holds as long as no field contains a blank.
        std::replace(line.begin(), line.end(), ' ', '\n');
        const std::vector<std::string> fields = Lines(line);
        ASSERT_EQ(fields.size(), 3u) << fleet[i + 1];
        names.push_back(fields[0]);
        EXPECT_EQ(fields[1], links[i]);
        EXPECT_EQ(fields[2], families[i]);
    }
    // The simulators of a family report the same number, so the second site of each gets "-2".
    // Names have to differ because each is also the site's folder under sites/.
    EXPECT_EQ(names, (std::vector<std::string>{"1234", "KZ1234567890123", "KZ1234567890123-2", "1234-2"}));

    // The fleet from the UPSs the scans spoke to; each single download from a UPS of the same kind that
    // nothing spoke to before: the scans must have left the UPSs as they were.
    CliInvocation run = Invocation({"--fleet", "fleet.txt", "--out", "sites", "--yes"});
    run.env.push_back(SameSecond);
    const CliResult fleetRun = RunCli(run);
    ASSERT_EQ(fleetRun.exitCode, 0) << fleetRun.out << fleetRun.err;
    const std::vector<std::string> personalities = {"vorne", "kazur-memory", "kazur-block", "vorne"};
    // Runs parallel to links, names, families and personalities. An empty address marks a serial
    // site, which is started on a pseudo-terminal instead of TCP.
    const std::vector<std::string> addresses = {"", "", "127.0.0.2", "127.0.0.3"};
    for (size_t i = 0; i < links.size(); ++i) {
        SCOPED_TRACE(links[i]);
        const bool serial = addresses[i].empty();
        // The earlier simulators are still running, so a fresh one on the same address gets
        // another port. The files must match although the link differs.
        const auto fresh =
            serial ? StartPtyUps(personalities[i]) : StartUpsAt(personalities[i], addresses[i]);
        const std::string folder = Out() + "/single-" + names[i];
        std::filesystem::create_directories(folder);
        CliInvocation single = Invocation({serial ? "--serial" : "--network",
                                           serial ? fresh->DevicePath() : Link(*fresh, addresses[i]),
                                           "--" + families[i], "--yes"});
        single.folder = folder;
        single.env.push_back(SameSecond);
        const CliResult alone = RunCli(single);
        ASSERT_EQ(alone.exitCode, 0) << alone.err;
        const auto files = WithoutClockLine(FilesIn(folder));
        // Without this, two empty folders would compare equal and the test would pass with nothing
        // downloaded.
        EXPECT_FALSE(files.empty());
        const auto fromFleet = WithoutClockLine(FilesIn(Out() + "/sites/" + names[i]));
        // EXPECT_TRUE on the comparison keeps gtest from printing both maps in full on a failure;
        // Differences gives a short account instead.
        EXPECT_TRUE(fromFleet == files) << Differences(fromFleet, files);
    }
}

TEST_F(CliTest, ScanRefusesBadTargetsBeforeContactingAny) {
    FakeDeviceTree tree;
    const auto ups = StartUpsAt("vorne", "127.0.0.2");
    const std::string good = Link(*ups, "127.0.0.2");
    WriteFile(Out() + "/bad-targets.txt", good + "\n127.0.0.7\n\n127.0.0.0/8 # too wide\n");
    WriteFile(Out() + "/exists.txt", "kept\n");
    std::filesystem::create_directories(Out() + "/folder");
    const struct {
        std::vector<std::string> args;
        int exitCode;
        std::string says;
    } cases[] = {
        {{"--scan", good, "127.0.0.010"}, 2, "Address 127.0.0.010: a part begins with 0 (write 127.0.0.10"},
        {{"--scan", good, "10.0.0.0/8"}, 2, "a range larger than /16 (65536 addresses) is not scanned"},
        {{"--scan", good, "127.0.0.2/24"}, 2, "(write 127.0.0.0/24)"},
        {{"--scan", good, good}, 2, "name the same address"},
        {{"--scan", good, "adapter.example"}, 2, "is not an address a scan takes"},
        {{"--scan", good, "--scan-file", "bad-targets.txt"},
         2,
         "bad-targets.txt: line 4: '127.0.0.0/8': a range larger than /16"},
        {{"--scan", good, "--scan-file", "missing.txt"}, 2, "cannot read the target file missing.txt"},
        {{"--scan", good, "--scan-file", "folder"}, 2, "cannot read the target file folder"},
        {{"--scan", good, "--write-fleet", "exists.txt"}, 4, "exists.txt exists; --yes replaces it"},
        {{"--scan", good, "--write-fleet", "folder"}, 2, "the fleet file folder is a folder"},
        {{"--scan", good, "--write-fleet", "no/such/folder/f.txt"},
         2,
         "cannot write in folder no/such/folder"},
        {{"--scan", good, "--yes"}, 2, "--yes does not go with --scan"},
        {{"--scan", good, "--kazur"}, 2, "--kazur does not go with --scan"},
        {{"--scan", good, "--jobs", "0"}, 2, "--jobs must be a number from 1 to 1024"},
        {{"--scan", good, "--json", "--json"}, 2, "--json given twice"},
    };
    // Each case names the working adapter first, so a scan that began before checking its
    // remaining arguments would show up in the connection count at the end.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.back());
        const CliResult result = RunCli(Invocation(c.args));
        EXPECT_EQ(result.exitCode, c.exitCode) << result.err;
        EXPECT_NE(result.err.find(c.says), std::string::npos) << result.err;
        EXPECT_EQ(result.out, "");
    }
    // The refusal with exit code 4 must leave the existing file's contents untouched.
    EXPECT_EQ(ReadFile(Out() + "/exists.txt"), "kept\n");
    EXPECT_EQ(ups->TcpConnections(), 0);
}

TEST_F(CliTest, ScanLeavesAPortInUseAlone) {
    FakeDeviceTree tree;
    const auto ups = StartUpsAt("vorne", "127.0.0.2");
    const auto other = StartUpsAt("vorne", "127.0.0.3");
    const std::string busy = Link(*ups, "127.0.0.2");
    // Must come before Acquire, so that the guard is taken in the folder where the child looks.
    // Being declared before `download`, it is also destroyed after it, and the variable is still
    // in place when the guard goes.
    GuardFolder folder(Run());
    LinkTarget target;
    ReadAdapterText(busy, &target);
    // The guard's name is derived from the target just as read from the link's text, so this
    // process stands in for a download that is holding the same port.
    SingleInstance download(PortGuardName(SamePortKey(target)));
    ASSERT_TRUE(download.Acquire());
    const CliResult result = RunCli(Invocation({"--scan", busy, Link(*other, "127.0.0.3"), "--json"}));
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(
        result.out.find("{\"link\":\"" + busy +
                        "\",\"way\":\"network\",\"answered\":false,\"why\":\"in use by another download\","
                        "\"inUse\":true"),
        std::string::npos)
        << result.out;
    // The busy adapter is reported without a single connection being made to it, while the other
    // one is still scanned and is the one answer counted below.
    EXPECT_EQ(ups->TcpConnections(), 0);
    EXPECT_EQ(Count(result.out, "\"answered\":true"), 1u);
}

TEST_F(CliTest, CtrlCEndsAScanWithWhatWasFound) {
    // With no devices added to the tree, the scan has just the three adapters, which is what the
    // "1 of 3 links" texts below rely on.
    FakeDeviceTree tree;
    const auto ups = StartUpsAt("kazur-block", "127.0.0.2");
    const SilentAdapter first("127.0.0.5");
    const SilentAdapter second("127.0.0.6");
    const std::string found = Link(*ups, "127.0.0.2");
    for (const bool json : {false, true}) {
        SCOPED_TRACE(json ? "json" : "table");
        // A name of its own for each pass: an existing fleet file is refused without --yes, so the
        // second pass would otherwise fail before scanning.
        const std::string fleet = json ? "json-fleet.txt" : "table-fleet.txt";
        // One job at a time makes the order certain: the UPS is found, the first silent adapter
        // holds the scan up, and the second is not reached before the interrupt.
        std::vector<std::string> args = {"--scan", found, first.Link(),    second.Link(),
                                         "--jobs", "1",   "--write-fleet", fleet};
        if (json) {
            args.push_back("--json");
        }
        CliInvocation invocation = Invocation(args);
        invocation.stderrTerminal = true;
        // Once the UPS is found and the silent adapter is being waited for.
        invocation.whileRunning = [](pid_t child, const std::string& err) {
            // Waits for the progress text on the terminal rather than for a fixed time, so the
            // signal can't arrive before the UPS has been counted. False means the moment hasn't
            // come yet.
            if (err.find("1 of 3 links probed, 1 found") == std::string::npos) {
                return false;
            }
            kill(child, SIGINT);
            return true;
        };
        const CliResult result = RunCli(invocation);
        // 130 is the shell convention for a program ended by Ctrl+C: 128 plus 2, the number of
        // SIGINT.
        EXPECT_EQ(result.exitCode, 130) << result.err;
        EXPECT_NE(result.err.find("Interrupted: the scan stopped after 1 of 3 links"), std::string::npos)
            << result.err;
        if (json) {
            // The link being waited for at the interrupt isn't listed as failed; the JSON holds
            // just the one that was finished, and must still be closed properly.
            EXPECT_EQ(Count(result.out, "{\"link\":"), 1u) << result.out;
            EXPECT_NE(result.out.find("\n],\"probed\":1,\"answered\":1,\"interrupted\":true}\n"),
                      std::string::npos)
                << result.out;
        } else {
            const std::vector<std::string> rows = Lines(result.out);
            // Header, the UPS that was found and the closing count. The two silent adapters get no
            // row.
            ASSERT_EQ(rows.size(), 3u) << result.out;
            EXPECT_EQ(rows[1].rfind(found + "  KAZUR", 0), 0u) << rows[1];
            EXPECT_EQ(rows[2], "1 UPS found, 1 of 3 links probed (interrupted)");
        }
        // The fleet file is written even after an interrupt: its comment line and the one site
        // found.
        EXPECT_EQ(Lines(ReadFile(Out() + "/" + fleet)).size(), 2u);
        EXPECT_EQ(second.Connections(), 0);
    }
}

}  // namespace ondravel
