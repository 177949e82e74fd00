// The fleet team's morning through the real ondravel-cli: only what did not finish runs again, the
// report says which run each site's files come from, host names resolve before a link opens, the list
// may come from a pipe, and a log in a pipe shows each site as it ends.

#include <regex>
#include <string>
#include <vector>

#include "CliTestFixture.h"
#include "fleet/FleetReport.h"

namespace ondravel {

namespace {

// The report's rows by site name.
std::map<std::string, FleetReportRow> ReportBySite(const std::string& path) {
    std::vector<FleetReportRow> rows;
    std::string error;
    EXPECT_TRUE(ReadFleetReportCsv(ReadFile(path), &rows, &error)) << error;
    std::map<std::string, FleetReportRow> bySite;
    for (const FleetReportRow& row : rows) {
        bySite[row.at("site")] = row;
    }
    return bySite;
}

}  // namespace

TEST_F(CliTest, FleetRerunRunsOnlyWhatDidNotFinish) {
    struct Site {
        std::string name;
        std::string earlier;  // its state in the earlier report; empty: not in it
        bool runs;            // runs again without --yes
    };
    const std::vector<Site> sites = {
        {"s-ok", "ok", false},
        {"s-failed", "failed", true},
        {"s-interrupted", "interrupted", true},
        {"s-not-started", "not started", true},
        {"s-not-replaced", "not replaced", false},  // only with --yes
        {"s-new", "", true},
    };
    std::vector<std::unique_ptr<Simulator>> ups;
    std::string fleet = "name,link,family\n";
    std::string earlier = "site,result,files,bytes,seconds,message,reason,run\n";
    const std::string before = "2027-01-01T00:00:00+00:00";
    for (const Site& site : sites) {
        ups.push_back(StartTcpUps("vorne"));
        fleet += site.name + "," + Address(*ups.back()) + ",vorne\n";
        if (!site.earlier.empty()) {
            earlier += site.name + "," + site.earlier + ",0,0,1.00,\"earlier, " + site.earlier + "\",," +
                       before + "\n";
        }
    }
    WriteFile(Out() + "/fleet.csv", fleet);
    WriteFile(Out() + "/earlier.csv", earlier);

    const CliResult result =
        RunCli(Invocation({"--fleet", "fleet.csv", "--out", "sites", "--rerun", "earlier.csv"}));
    EXPECT_EQ(result.exitCode, 4) << result.err;  // s-not-replaced is still so
    std::map<std::string, FleetReportRow> report = ReportBySite(Out() + "/sites/fleet-report.csv");
    ASSERT_EQ(report.size(), sites.size());
    std::string run;
    for (size_t i = 0; i < sites.size(); ++i) {
        SCOPED_TRACE(sites[i].name);
        const FleetReportRow& row = report.at(sites[i].name);
        EXPECT_EQ(ups[i]->TcpConnections(), sites[i].runs ? 1 : 0);
        if (sites[i].runs) {
            EXPECT_EQ(row.at("result"), "ok") << row.at("message");
            EXPECT_NE(row.at("run"), before);
            EXPECT_EQ(row.at("run"), run.empty() ? row.at("run") : run);  // one run for all
            run = row.at("run");
            EXPECT_EQ(row.at("tries"), "1");
            EXPECT_FALSE(row.at("file_names").empty());
        } else {
            EXPECT_EQ(row.at("result"), sites[i].earlier);
            EXPECT_EQ(row.at("message"), "earlier, " + sites[i].earlier);
            EXPECT_EQ(row.at("run"), before);
        }
    }
    // Sites in the same order as the fleet file.
    const std::vector<std::string> lines = Lines(ReadFile(Out() + "/sites/fleet-report.csv"));
    ASSERT_EQ(lines.size(), sites.size() + 1);
    for (size_t i = 0; i < sites.size(); ++i) {
        EXPECT_EQ(lines[i + 1].rfind(sites[i].name + ",", 0), 0u) << lines[i + 1];
    }

    // Again from the new report, with --yes: only the site whose files were kept runs now.
    const CliResult again = RunCli(
        Invocation({"--fleet", "fleet.csv", "--out", "sites", "--rerun", "sites/fleet-report.csv", "--yes"}));
    EXPECT_EQ(again.exitCode, 0) << again.err;
    report = ReportBySite(Out() + "/sites/fleet-report.csv");
    for (size_t i = 0; i < sites.size(); ++i) {
        SCOPED_TRACE(sites[i].name);
        const bool replaced = sites[i].earlier == "not replaced";
        EXPECT_EQ(ups[i]->TcpConnections(), sites[i].runs || replaced ? 1 : 0);
        EXPECT_EQ(report.at(sites[i].name).at("result"), sites[i].name == "s-ok" ? "ok" : "ok");
        if (replaced) {
            EXPECT_NE(report.at(sites[i].name).at("run"), before);
            EXPECT_NE(report.at(sites[i].name).at("run"), run);
        } else {
            EXPECT_EQ(report.at(sites[i].name).at("run"), sites[i].runs ? run : before);
        }
    }

    for (const auto& [content, says] : std::vector<std::pair<std::string, std::string>>{
             {"name,link\nx,y\n",
              "earlier.csv: not a fleet report: its first line does not begin with site,result"},
             {"site,result\nx,done\n", "earlier.csv: not a fleet report: row 2 has the result 'done'"}}) {
        WriteFile(Out() + "/earlier.csv", content);
        const CliResult bad =
            RunCli(Invocation({"--fleet", "fleet.csv", "--out", "sites", "--rerun", "earlier.csv"}));
        EXPECT_EQ(bad.exitCode, 2);
        EXPECT_NE(bad.err.find(says), std::string::npos) << bad.err;
    }
    const CliResult missing = RunCli(Invocation({"--fleet", "fleet.csv", "--rerun", "absent.csv"}));
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_NE(missing.err.find("cannot read the report absent.csv: No such file or directory"),
              std::string::npos)
        << missing.err;
    for (const auto& simulator : ups) {
        EXPECT_LE(simulator->TcpConnections(), 1);
    }
}

// A host name is resolved once, before its link opens; one that does not resolve fails its site with
// the resolver's words. The list comes from a pipe, and the JSON report says what the CSV says.
TEST_F(CliTest, FleetFromAPipeReachesHostNames) {
    // No query for the name that does not resolve may leave the machine.
    if (!CanHideNameServer(Out())) {
        GTEST_SKIP() << "no mount namespace here to keep name lookups on this machine";
    }
    const auto kazur = StartTcpUps("kazur-block");
    const std::string port = std::to_string(kazur->TcpPort());
    WriteFile(Out() + "/fleet.txt",
              "named localhost:" + port + " KAZUR\nnowhere nowhere.invalid:34001 kazur\n");
    CliInvocation invocation =
        Invocation({"-c", "cat fleet.txt | exec \"$0\" --fleet - --out sites --json", CliPath()});
    invocation.program = "/bin/sh";
    const CliResult result = RunCli(WithoutOutsideNameServer(invocation, Out()));
    EXPECT_EQ(result.exitCode, 1) << result.err;
    std::map<std::string, FleetReportRow> report = ReportBySite(Out() + "/sites/fleet-report.csv");
    ASSERT_EQ(report.size(), 2u);
    EXPECT_EQ(report["named"].at("result"), "ok") << report["named"].at("message");
    EXPECT_EQ(report["named"].at("link"), "localhost:" + port + " (127.0.0.1)");
    EXPECT_EQ(report["named"].at("family"), "kazur");
    EXPECT_EQ(report["named"].at("serial_number"), "KZ1234567890123");
    EXPECT_EQ(report["nowhere"].at("result"), "failed");
    EXPECT_EQ(report["nowhere"].at("reason"), "unresolved");
    EXPECT_EQ(report["nowhere"].at("tries"), "0");  // no link was opened
    EXPECT_EQ(report["nowhere"].at("message").rfind("Cannot resolve nowhere.invalid: ", 0), 0u)
        << report["nowhere"].at("message");
    EXPECT_GT(report["nowhere"].at("message").size(), std::string("Cannot resolve nowhere.invalid: ").size());
    EXPECT_EQ(kazur->TcpConnections(), 1);
    const std::string json = ReadFile(Out() + "/sites/fleet-report.json");
    EXPECT_NE(json.find("\"site\": \"named\", \"result\": \"ok\""), std::string::npos) << json;
    EXPECT_NE(json.find("\"reason\": \"unresolved\""), std::string::npos) << json;

    // The single download takes the same names.
    const CliResult named =
        RunCli(Invocation({"--network", "localhost:" + port, "--kazur", "--records", "config"}));
    EXPECT_EQ(named.exitCode, 0) << named.err;
    EXPECT_EQ(kazur->TcpConnections(), 2);
    const CliResult unresolved = RunCli(
        WithoutOutsideNameServer(Invocation({"--network", "nowhere.invalid", "--kazur", "--yes"}), Out()));
    EXPECT_EQ(unresolved.exitCode, 1);
    EXPECT_EQ(unresolved.err.rfind("Cannot resolve nowhere.invalid: ", 0), 0u) << unresolved.err;
    const CliResult bad = RunCli(Invocation({"--network", "ups!.example", "--kazur"}));
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_NE(bad.err.find("--network: bad address 'ups!.example'"), std::string::npos) << bad.err;

    const CliResult empty = RunCli([&] {
        CliInvocation nothing = Invocation({"-c", "exec \"$0\" --fleet - < /dev/null", CliPath()});
        nothing.program = "/bin/sh";
        return nothing;
    }());
    EXPECT_EQ(empty.exitCode, 2);
    EXPECT_NE(empty.err.find("ondravel-cli: standard input: the fleet file lists no site"), std::string::npos)
        << empty.err;
    const CliResult missing = RunCli(Invocation({"--fleet", "absent.txt"}));
    EXPECT_NE(missing.err.find("cannot read the fleet file absent.txt: No such file or directory"),
              std::string::npos)
        << missing.err;
}

// Lines without a family: each UPS is identified first and downloaded as the family that answered, its
// files those of a line that names the family; where nothing answers, the site fails saying so.
TEST_F(CliTest, FleetLinesWithoutAFamilyAreIdentifiedFirst) {
    const auto kazur = StartTcpUps("kazur-memory");
    const auto vorne = StartTcpUps("vorne");
    WriteFile(Out() + "/fleet.csv", "name,link,family\nnamed," + Address(*kazur) + ",kazur\nfound-k," +
                                        Address(*kazur) + ",\nfound-v," + Address(*vorne) +
                                        "\nnowhere,127.0.0.1:1,\n");
    const CliResult result = RunCli(Invocation({"--fleet", "fleet.csv", "--out", "sites", "--jobs", "1"}));
    EXPECT_EQ(result.exitCode, 1) << result.err;
    std::map<std::string, FleetReportRow> report = ReportBySite(Out() + "/sites/fleet-report.csv");
    ASSERT_EQ(report.size(), 4u);
    for (const char* site : {"named", "found-k"}) {
        SCOPED_TRACE(site);
        EXPECT_EQ(report[site].at("result"), "ok") << report[site].at("message");
        EXPECT_EQ(report[site].at("family"), "kazur");
        EXPECT_EQ(report[site].at("kazur_kind"), "memory");
        EXPECT_EQ(report[site].at("serial_number"), "KZ1234567890123");
        EXPECT_EQ(report[site].at("files"), "3");
    }
    // The same extensions, the same sizes: the same download.
    const auto sizes = [&](const std::string& site) {
        std::map<std::string, size_t> by;
        for (const std::string& name : ListFolder(Out() + "/sites/" + site)) {
            by[name.substr(name.rfind('.'))] = ReadFile(Out() + "/sites/" + site + "/" + name).size();
        }
        return by;
    };
    EXPECT_EQ(sizes("found-k"), sizes("named"));
    EXPECT_EQ(report["found-v"].at("result"), "ok") << report["found-v"].at("message");
    EXPECT_EQ(report["found-v"].at("family"), "vorne");
    EXPECT_EQ(report["found-v"].at("kazur_kind"), "");
    EXPECT_EQ(report["found-v"].at("files"), "2");
    EXPECT_EQ(report["nowhere"].at("result"), "failed");
    EXPECT_EQ(report["nowhere"].at("reason"), "refused");
    EXPECT_EQ(report["nowhere"].at("message"),
              "Nothing answered on adapter 127.0.0.1:1: VORNE, KAZUR (no connection to the adapter)");
}

// An adapter on IPv6, written in brackets, is reached as one on IPv4 is; the single download's
// --network takes the same text.
TEST_F(CliTest, FleetReachesAnAdapterOnIpv6) {
    SimOptions options;
    options.personality = "kazur-block";
    Simulator ups(options);
    if (!ups.StartTcp(0, "::1")) {
        GTEST_SKIP() << "no IPv6 loopback on this machine";
    }
    const std::string link = "[::1]:" + std::to_string(ups.TcpPort());
    WriteFile(Out() + "/fleet.txt", "six " + link + " kazur\n");
    const CliResult result = RunCli(Invocation({"--fleet", "fleet.txt", "--out", "sites"}));
    EXPECT_EQ(result.exitCode, 0) << result.err << result.out;
    std::map<std::string, FleetReportRow> report = ReportBySite(Out() + "/sites/fleet-report.csv");
    EXPECT_EQ(report["six"].at("result"), "ok") << report["six"].at("message");
    EXPECT_EQ(report["six"].at("link"), link);
    EXPECT_EQ(ListFolder(Out() + "/sites/six").size(), 3u);

    const CliResult single = RunCli(Invocation({"--network", link, "--kazur", "--records", "config"}));
    EXPECT_EQ(single.exitCode, 0) << single.err;
    EXPECT_EQ(ups.TcpConnections(), 2);
}

// In a pipe (a log under cron) and on a dumb terminal, each site's line comes as the site ends, not at
// the end of the run.
TEST_F(CliTest, FleetLogShowsEachSiteAsItEnds) {
    const auto quick = StartTcpUps("vorne");
    // Its answers at 38400 baud: a second or so for the whole download.
    SimOptions paced;
    paced.personality = "kazur-block";
    paced.networkBaud = 38400;
    const auto slowUps = std::make_unique<Simulator>(paced);
    ASSERT_TRUE(slowUps->StartTcp());
    WriteFile(Out() + "/fleet.txt",
              "quick " + Address(*quick) + " vorne history\nslow " + Address(*slowUps) + " kazur\n");
    const std::regex line(
        R"(\[(\d)/2\] \d{4}-\d\d-\d\dT\d\d:\d\d:\d\d[+-]\d\d:\d\d (quick|slow) ok \d+\.\d\ds - (\S+\.(his|khe) ?)+)");
    for (const bool dumbTerminal : {false, true}) {
        SCOPED_TRACE(dumbTerminal ? "TERM=dumb" : "pipe");
        CliInvocation invocation =
            Invocation({"--fleet", "fleet.txt", "--out", dumbTerminal ? "dumb" : "pipe", "--jobs", "2"});
        invocation.stderrTerminal = dumbTerminal;
        if (dumbTerminal) {
            invocation.env.push_back({"TERM", "dumb"});
        }
        bool quickWhileSlowRan = false;
        invocation.whileRunning = [&](pid_t, const std::string& err) {
            if (err.find("] ") != std::string::npos && err.find(" quick ok ") != std::string::npos) {
                quickWhileSlowRan = err.find(" slow ") == std::string::npos;
                return true;
            }
            return false;
        };
        const CliResult result = RunCli(invocation);
        EXPECT_EQ(result.exitCode, 0) << result.err;
        EXPECT_TRUE(quickWhileSlowRan) << result.err;
        const std::vector<std::string> lines = Lines(result.err);
        ASSERT_GE(lines.size(), 2u) << result.err;
        std::smatch first;
        std::string firstLine = lines[0];
        if (!firstLine.empty() && firstLine.back() == '\r') {
            firstLine.pop_back();
        }
        EXPECT_TRUE(std::regex_match(firstLine, first, line)) << firstLine;
        EXPECT_EQ(first.size() > 2 ? first[2].str() : "", "quick");
        EXPECT_EQ(result.err.find("\x1b["), std::string::npos);  // no table
    }
}

}  // namespace ondravel
