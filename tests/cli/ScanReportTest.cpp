// What a scan tells: the table a technician reads, its JSON, and the fleet file of the UPSs found,
// which the fleet run must read as it is.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CliRunner.h"
#include "cli/ScanReport.h"
#include "fleet/FleetFile.h"

namespace ondravel {

namespace {

// Model and firmware are fixed whatever the family, so the VORNE row in the table test shows a
// KAZUR model too. Probe.Target and Probe.FromRange keep their defaults; only Silent sets them.
ScanResult Found(const std::string& link, UpsFamily family, const std::string& serialNumber) {
    ScanResult result;
    result.Probe.LinkText = link;
    // rfind with start position 0 can match only at the beginning, so this is a prefix test: a
    // device path becomes a serial link and other text is read as an adapter's address and port.
    if (link.rfind("/dev/", 0) == 0) {
        result.Probe.Link = SerialDeviceTarget(link);
    } else {
        ReadAdapterText(link, &result.Probe.Link);
    }
    result.Identity.Answered = true;
    result.Identity.Family = family;
    result.Identity.SerialNumber = serialNumber;
    result.Identity.Model = "KAZUR 10 KVA";
    result.Identity.Firmware = "FW 01.02";
    return result;
}

// `named` is the index of the target in the list given to ScanTable, and `fromRange` decides how
// the table tells the silence: counted under that target, or as a row of its own. The link must be
// an adapter's, since there is no branch for device paths here.
ScanResult Silent(const std::string& link, const std::string& why, size_t named, bool fromRange) {
    ScanResult result;
    result.Probe.LinkText = link;
    ReadAdapterText(link, &result.Probe.Link);
    result.Probe.Target = named;
    result.Probe.FromRange = fromRange;
    result.Identity.Why = why;
    // The table is expected to drop the leading "adapter <link>: " and show only "VORNE, KAZUR",
    // because the row already names the link; the JSON keeps the whole text.
    result.Identity.Tried = "adapter " + link + ": VORNE, KAZUR";
    return result;
}

TEST(ScanReportTest, TableHasARowPerUpsAndPerLinkNamedAloneAndCountsARangesSilentAddresses) {
    std::vector<ScanTarget> namedTargets(2);
    namedTargets[0].Text = "10.1.2.0/24";
    namedTargets[0].Count = 254;
    namedTargets[1].Text = "10.1.3.9";
    namedTargets[1].Count = 1;
    ScanTable table(namedTargets);
    // The control byte 0x07 must come out as '?', so that a serial number can't send control
    // characters to the terminal or upset the columns.
    table.Add(Found("/dev/ttyUSB0", UpsFamily::Kazur, "KZ1\x07"));
    table.Add(Found("10.1.2.7:34000", UpsFamily::Vorne, "4711"));
    // These three belong to target 0 and come from its range, so they share one line: 3 of its 254
    // addresses, split by reason into 2 and 1.
    table.Add(Silent("10.1.2.8:34000", "no connection to the adapter", 0, true));
    table.Add(Silent("10.1.2.9:34000", "no answer", 0, true));
    table.Add(Silent("10.1.2.10:34000", "no connection to the adapter", 0, true));
    // Target 1 was named alone, so its silence gets a row. It is added last, yet is printed ahead
    // of the range's line.
    table.Add(Silent("10.1.3.9:34000", "no answer", 1, false));
    // 300 is the number of links planned and true means interrupted. The last line sets the 6
    // results added, 2 found and 4 silent, against those 300.
    const std::vector<std::string> lines = Lines(table.Text(300, true));
    const std::vector<std::string> expected = {
        "LINK            FAMILY  KIND   SERIAL  MODEL         FIRMWARE",
        "/dev/ttyUSB0    KAZUR   block  KZ1?    KAZUR 10 KVA  FW 01.02",
        "10.1.2.7:34000  VORNE   -      4711    KAZUR 10 KVA  FW 01.02",
        "10.1.3.9:34000  no answer (tried VORNE, KAZUR)",
        "10.1.2.0/24: 3 of 254 addresses without an answer (2 no connection to the adapter, 1 no answer)",
        "2 UPSs found, 6 of 300 links probed (interrupted)",
    };
    EXPECT_EQ(lines, expected);
    ASSERT_EQ(table.Found().size(), 2u);
}

TEST(ScanReportTest, JsonStringsEscapeEverythingAUpsMaySend) {
    const struct {
        std::string text;
        std::string json;
    } cases[] = {
        {"KZ123", "\"KZ123\""},
        {"a\"b\\c", "\"a\\\"b\\\\c\""},
        {std::string("\x00\x1f\x7f", 3), "\"\\u0000\\u001f\\u007f\""},
        {"\n\t", "\"\\u000a\\u0009\""},
        {"\xC3\xA9\xFF", "\"\\u00c3\\u00a9\\u00ff\""},  // bytes, not text: every one kept, as ASCII
    };
    for (const auto& c : cases) {
        EXPECT_EQ(JsonString(c.text), c.json);
    }
    ScanResult silent = Silent("127.0.0.4:1", "no \"answer\"", 0, false);
    // The inUse key is expected in this item only; the item of the UPS that answered has none.
    silent.InUse = true;
    // The pieces are made separately and must join into one document, with a comma between the two
    // items and none after the last.
    EXPECT_EQ(
        ScanJsonBegin() + ScanJsonItem(Found("/dev/ttyUSB0", UpsFamily::Vorne, "12"), true) +
            ScanJsonItem(silent, false) + ScanJsonEnd(2, 1, false),
        "{\"links\":[\n"
        "{\"link\":\"/dev/ttyUSB0\",\"way\":\"serial\",\"answered\":true,\"family\":\"VORNE\","
        "\"serialNumber\":\"12\",\"extendedIdentification\":false,\"tried\":\"\"},\n"
        "{\"link\":\"127.0.0.4:1\",\"way\":\"network\",\"answered\":false,\"why\":\"no \\\"answer\\\"\","
        "\"inUse\":true,\"tried\":\"adapter 127.0.0.4:1: VORNE, KAZUR\"}\n"
        "],\"probed\":2,\"answered\":1,\"interrupted\":false}\n");
}

TEST(ScanReportTest, SiteNamesComeFromSerialNumbersUniqueAndUsableAsFolders) {
    const struct {
        std::string serialNumber;
        // Names already given out, which the new one must differ from; the number after the dash
        // rises from 2 until the name is free.
        std::vector<std::string> taken;
        std::string name;
    } cases[] = {
        {"KZ1234567890123", {}, "KZ1234567890123"},
        {"KZ1", {"kz1"}, "KZ1-2"},  // folders compare without letter case on Windows
        {"KZ1", {"KZ1", "KZ1-2"}, "KZ1-3"},
        {"AB 12/34", {}, "AB_12_34"},
        {"", {}, "ups"},
        {"", {"ups"}, "ups-2"},
        {".hidden", {}, "ups-.hidden"},
        {"-x", {}, "ups--x"},
        {"CON", {}, "ups-CON"},
        {"12.", {}, "12"},
        {std::string(70, '7'), {}, std::string(48, '7')},
    };
    // Unusable characters become '_', a trailing dot goes, and 70 characters are cut to 48. A
    // leading '.' or '-' and the Windows device name CON get "ups-" in front, so "-x" becomes
    // "ups--x".
    for (const auto& c : cases) {
        SCOPED_TRACE(c.serialNumber);
        const std::string name = SiteNameFor(c.serialNumber, c.taken);
        EXPECT_EQ(name, c.name);
        // Holds the maker of names and the check for them to the same rules, whatever the expected
        // text in the row says.
        EXPECT_TRUE(IsSafeSiteName(name));
    }
}

TEST(ScanReportTest, TheFleetFileIsReadByTheFleetRunAsItIs) {
    const std::vector<ScanResult> found = {
        Found("/dev/ttyUSB0", UpsFamily::Kazur, "KZ1"),
        Found("127.0.0.2:40001", UpsFamily::Kazur, "KZ1"),
        Found("127.0.0.3:34000", UpsFamily::Vorne, "4711"),
        Found("127.0.0.4:34000", UpsFamily::Kazur, ""),
    };
    std::vector<FleetSite> sites;
    std::string error;
    ASSERT_TRUE(ParseFleetFile(ScanFleetText(found), &sites, &error)) << error;
    // Fatal, because the loop below uses the same index into names and found.
    ASSERT_EQ(sites.size(), 4u);
    // Two UPSs report KZ1, so the second becomes KZ1-2: names given earlier in the same file count
    // as taken. The UPS without a serial number becomes "ups".
    const std::vector<std::string> names = {"KZ1", "KZ1-2", "4711", "ups"};
    for (size_t i = 0; i < sites.size(); ++i) {
        EXPECT_EQ(sites[i].Name, names[i]);
        EXPECT_EQ(sites[i].Family, found[i].Identity.Family);
        EXPECT_EQ(sites[i].Link.Way, found[i].Probe.Link.Way);
    }
    EXPECT_EQ(SerialDevicePath(sites[0].Link), "/dev/ttyUSB0");
    EXPECT_EQ(sites[1].Link.Host, "127.0.0.2");
    // 40001 differs from the 34000 that the other adapters here use, so a port lost on the way
    // through the file would show.
    EXPECT_EQ(sites[1].Link.PortText, "40001");
}

}  // namespace

}  // namespace ondravel
