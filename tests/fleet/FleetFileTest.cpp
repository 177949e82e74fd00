// Fleet files as teams keep them: the same inventory written with blanks, tabs, commas or semicolons,
// with a header, a byte-order mark, capitals and blanks after commas reads as the same sites; every
// bad line of a file is named in one reading.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fleet/FleetFile.h"

namespace ondravel {

namespace {

// What a site's line says, in one comparable text.
std::string Described(const FleetSite& site) {
    // `Read` compares sites only through this text, so a field left out of it could change without
    // failing the spelling test.
    const DownloadChoices& r = site.Records;
    std::string text = site.Name + " | " + site.LinkText + " | ";
    // The link is shown twice, as written and as parsed, so that a default or stripped character
    // is visible: "[::1]:34002" stays in the first part and becomes "net ::1 34002" in the second.
    text += site.Link.Way == LinkWay::Network ? "net " + site.Link.Host + " " + site.Link.PortText
                                              : "serial " + site.Link.Text;
    // `FindFamily` is tested first, so a site whose family is to be found out shows "find"
    // whatever `Family` holds.
    text += site.FindFamily ? " | find" : site.Family == UpsFamily::Kazur ? " | kazur" : " | vorne";
    text += " | ";
    // Each kind of record has a fixed place, with a dash when not chosen: "events,data" for kazur
    // gives "ed---", and "history" for vorne gives "---h-".
    text += std::string(r.Event ? "e" : "-") + (r.Data ? "d" : "-") + (r.Config ? "c" : "-") +
            (r.DataVorne ? "h" : "-") + (r.MemoryVorne ? "m" : "-");
    // The speed index is shown only when a maximum was set; 115200 reads as "max 1".
    text += site.Link.MaxSpeed ? " | max " + std::to_string(site.Link.BaudrateIndex) : " | -";
    return text;
}

// A refused text gives an empty list with the reason left in `error`, so the caller must look
// there to tell why nothing came back.
std::vector<std::string> Read(const std::string& text, std::string* error) {
    std::vector<FleetSite> sites;
    std::vector<std::string> described;
    if (ParseFleetFile(text, &sites, error)) {
        for (const FleetSite& site : sites) {
            described.push_back(Described(site));
        }
    }
    return described;
}

}  // namespace

// The reference is first held to literal descriptions and then every spelling to the reference;
// without the literals, a mistake made alike in all spellings would pass.
TEST(FleetFile, EverySpellingOfOneInventoryReadsAsTheSameSites) {
    const std::string reference =
        "north 10.20.0.15:34001 kazur events,data\n"
        "south ups-plant3.example vorne history\n"
        "east serial:/dev/ttyUSB0 kazur config 115200\n"
        "west [::1]:34002\n";
    // `what` names the spelling in a failure's trace.
    struct Spelling {
        const char* what;
        std::string text;
    };
    // Where commas separate the fields, the records' own comma has to be inside quotes; with
    // semicolons, tabs or blanks it can stand bare. Trailing empty fields, as in
    // "west,[::1]:34002,,,", must read like fields left off. The escape \xBF ends at the "n" of
    // "name" because that is no hexadecimal digit; a header beginning with a to f would be drawn
    // into it.
    const std::vector<Spelling> spellings = {
        {"tabs",
         "north\t10.20.0.15:34001\tkazur\tevents,data\nsouth\tups-plant3.example\tvorne\thistory\n"
         "east\tserial:/dev/ttyUSB0\tkazur\tconfig\t115200\nwest\t[::1]:34002\n"},
        {"commas (Excel's CSV UTF-8, with its mark, a header and quoted records)",
         "\xEF\xBB\xBFname,link,family,records,max-speed\r\n"
         "north,10.20.0.15:34001,kazur,\"events,data\",\r\nsouth,ups-plant3.example,vorne,history,\r\n"
         "east,serial:/dev/ttyUSB0,kazur,config,115200\r\nwest,[::1]:34002,,,\r\n"},
        {"semicolons, a header whose first column has a blank",
         "Site "
         "Name;Address\nnorth;10.20.0.15:34001;kazur;events,data\nsouth;ups-plant3.example;vorne;history\n"
         "east;serial:/dev/ttyUSB0;kazur;config;115200\nwest;[::1]:34002\n"},
        {"semicolons with a header",
         "Site;Address;Family;Records;Max-Speed\nnorth;10.20.0.15:34001;kazur;"
         "events,data\nsouth;ups-plant3.example;vorne;history\n"
         "east;serial:/dev/ttyUSB0;kazur;config;115200\nwest;[::1]:34002\n"},
        {"commas with blanks after them, capitals",
         "north, 10.20.0.15:34001, KAZUR, \"Events, DATA\"\nsouth, ups-plant3.example, Vorne, HISTORY\n"
         "east, serial:/dev/ttyUSB0, Kazur, Config, 115200\nwest, [::1]:34002\n"},
        {"blanks after the records' commas, comments",
         "# inventory\nnorth 10.20.0.15:34001 kazur events, data\n"
         "south  ups-plant3.example  vorne  history # hall 2\n\n"
         "east serial:/dev/ttyUSB0 KAZUR config 115200\n"
         "west [::1]:34002\n"},
    };
    std::string error;
    const std::vector<std::string> expected = Read(reference, &error);
    // Stops the test here on a wrong count, since the lines below index four elements.
    ASSERT_EQ(expected.size(), 4u) << error;
    EXPECT_EQ(expected[0], "north | 10.20.0.15:34001 | net 10.20.0.15 34001 | kazur | ed--- | -");
    // No port is written for this site, so the parsed link must carry 34000.
    EXPECT_EQ(expected[1], "south | ups-plant3.example | net ups-plant3.example 34000 | vorne | ---h- | -");
    EXPECT_EQ(expected[2], "east | serial:/dev/ttyUSB0 | serial /dev/ttyUSB0 | kazur | --c-- | max 1");
    // With neither family nor records given, all five kinds are chosen.
    EXPECT_EQ(expected[3], "west | [::1]:34002 | net ::1 34002 | find | edchm | -");
    for (const Spelling& spelling : spellings) {
        SCOPED_TRACE(spelling.what);
        // Compares the whole list, so a header read as a site or a changed order fails too.
        EXPECT_EQ(Read(spelling.text, &error), expected) << error;
    }
}

TEST(FleetFile, EveryBadLineIsNamedInOneReading) {
    const std::string text =
        "good 10.0.0.5 kazur\n"
        "a 10.0.0.5 zorne\n"
        "# a comment between\n"
        "b 127.0.0.010 kazur\n"
        "c ups!.example kazur\n"
        "good 10.0.0.6 vorne\n"
        "d serial:/dev/ttyS0 vorne history 19200\n"
        "fine 10.0.0.7 vorne\n";
    std::vector<FleetSite> sites;
    std::string error;
    EXPECT_FALSE(ParseFleetFile(text, &sites, &error));
    // One bad line is enough to withhold the good ones as well.
    EXPECT_TRUE(sites.empty());
    // The full text is compared: errors in line order, one per line, with no newline after the
    // last.
    EXPECT_EQ(
        error,
        "line 2: unknown family 'zorne' (kazur or vorne, or none to find it out)\n"
        "line 4: Address 127.0.0.010: a part begins with 0 (write 127.0.0.10; a leading zero would be "
        "read as octal)\n"
        "line 5: bad link 'ups!.example' (an address as in 10.20.0.15 or 10.20.0.15:34001, a host name as "
        "in ups-plant3.example:34001, [IPv6]:PORT, or serial:DEVICE)\n"
        "line 6: site name 'good' given twice\n"
        "line 7: max-speed 19200 does not go with vorne: a VORNE UPS is spoken to at 9600 baud");
}

TEST(FleetFile, LinesThatSaySomethingOfTheirOwn) {
    struct Case {
        std::string text;
        std::string says;  // the error's beginning; empty: read
    };
    // In the first case the two commas together leave the family empty while records are given. In
    // the third, 115200 stands where records would and is still taken as the speed. A header alone
    // is an error, as no site follows it.
    const std::vector<Case> cases = {
        {"x,10.0.0.5,,events\n", "line 1: records 'events' need a family before them (kazur or vorne)"},
        {"x 10.0.0.5 kazur events 19200 extra\n",
         "line 1: too many fields (name, link, family, records, max-speed)"},
        {"x 10.0.0.5 kazur 115200\n", "line 1: max-speed 115200 applies to serial links only"},
        {"x serial:COM3 kazur 57600\n", "line 1: max-speed must be 19200 or 115200, not '57600'"},
        {"x [::1\n", "line 1: bad link '[::1'"},
        {"x [::1]34001\n", "line 1: bad link '[::1]34001'"},
        {"x [1:2:3:4:5:6:7:8:9]\n", "line 1: bad link '[1:2:3:4:5:6:7:8:9]'"},
        {"x ups.example:0 kazur\n", "line 1: bad link 'ups.example:0'"},
        {"x -ups.example kazur\n", "line 1: bad link '-ups.example'"},
        {"x 300.1.1.1 kazur\n", "line 1: bad link '300.1.1.1'"},
        {"name,link\n", "the fleet file lists no site"},
        {"x [fe80::1:2]:34001 vorne\n", ""},
        {"x [::ffff:127.0.0.1] vorne\n", ""},
        {"x localhost:34001 vorne\n", ""},
        {"x a.b-c.d_e.example kazur\n", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Fresh for each case, so an earlier error cannot show up in a later one.
        std::vector<FleetSite> sites;
        std::string error;
        EXPECT_EQ(ParseFleetFile(c.text, &sites, &error), c.says.empty());
        // `rfind` from position 0 can match only at the beginning, which makes this a prefix test.
        // An empty `says` matches any text, so the accepted cases depend on the next check.
        EXPECT_EQ(error.rfind(c.says, 0), 0u) << error;
        EXPECT_EQ(error.empty(), c.says.empty()) << error;
    }
}

}  // namespace ondravel
