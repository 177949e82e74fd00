// The targets a scan takes, read and checked before anything is contacted, and the order in which a
// scan walks them without laying a range out in memory.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fleet/ScanTargets.h"

namespace ondravel {

namespace {

struct GoodTarget {
    std::string text;
    std::string first;  // the first address probed
    // How many addresses are probed: a /24 has 256 less its network and broadcast addresses, so
    // 254, while 10-40 includes both ends and gives 31.
    uint32_t count;
    std::string port;
};

// Below /31 nothing is left to take off: a /31 gives both of its addresses and a /32 its single
// one. A target without a port gets 34000.
TEST(ScanTargetsTest, AddressesPortsAndRangesAreRead) {
    const GoodTarget cases[] = {
        {"10.1.2.7", "10.1.2.7", 1, "34000"},          {"10.1.2.7:34001", "10.1.2.7", 1, "34001"},
        {"10.1.2.7:04001", "10.1.2.7", 1, "4001"},  // the port is a number, written again
        {"10.1.2.0/24", "10.1.2.1", 254, "34000"},  // neither the network's nor its broadcast address
        {"10.1.2.0/24:4001", "10.1.2.1", 254, "4001"}, {"10.1.0.0/16", "10.1.0.1", 65534, "34000"},
        {"10.1.2.6/31", "10.1.2.6", 2, "34000"},       {"10.1.2.9/32", "10.1.2.9", 1, "34000"},
        {"10.1.2.10-40", "10.1.2.10", 31, "34000"},    {"10.1.2.10-10:9", "10.1.2.10", 1, "9"},
    };
    for (const GoodTarget& c : cases) {
        SCOPED_TRACE(c.text);
        ScanTarget named;
        std::string error;
        // Fatal, so the first target refused ends the whole test, with its text in the trace.
        ASSERT_TRUE(ReadScanTarget(c.text, &named, &error)) << error;
        EXPECT_FALSE(named.Serial);
        EXPECT_EQ(AddressText(named.First), c.first);
        EXPECT_EQ(named.Count, c.count);
        EXPECT_EQ(named.PortText, c.port);
        EXPECT_EQ(named.Range, c.text.find_first_of("/-") != std::string::npos);
    }
    ScanTarget serial;
    std::string error;
    ASSERT_TRUE(ReadScanTarget("serial:/dev/ttyUSB3", &serial, &error));
    EXPECT_TRUE(serial.Serial);
    EXPECT_EQ(SerialDevicePath(serial.Link), "/dev/ttyUSB3");
}

struct BadTarget {
    std::string text;
    // A part of the message that must appear in it; the wording around it is free to change.
    std::string says;
};

TEST(ScanTargetsTest, BadTargetsAreRefusedWithTheirReason) {
    const BadTarget cases[] = {
        {"10.0.0.0/8", "larger than /16"},
        {"10.1.0.0/15", "larger than /16"},
        {"10.1.2.0/33", "from 16 to 32"},
        {"10.1.2.0/", "from 16 to 32"},
        {"10.1.2.5/24", "write 10.1.2.0/24"},
        {"127.0.0.010", "write 127.0.0.10"},
        {"127.0.0.0/024", "from 16 to 32"},
        {"010.1.2.0/24", "a part begins with 0"},
        {"adapter.example", "not an address a scan takes"},
        {"10.1.2", "not an address a scan takes"},
        {"10.1.2.256", "not an address a scan takes"},
        {"10.1.2.7:0", "from 1 to 65535"},
        {"10.1.2.7:65536", "from 1 to 65535"},
        {"10.1.2.7:port", "from 1 to 65535"},
        {"10.1.2.7:", "from 1 to 65535"},
        {":34000", "the address is missing"},
        {"10.1.2.40-10", "from 40 to 255"},
        {"10.1.2.10-256", "from 10 to 255"},
        {"10.1.2.10-040", "from 10 to 255"},
        {"0.0.0.0", "not the address of one adapter"},
        {"224.0.0.1", "not the address of one adapter"},
        {"255.255.255.255", "not the address of one adapter"},
        {"serial:", "needs the device"},
    };
    for (const BadTarget& c : cases) {
        SCOPED_TRACE(c.text);
        ScanTarget named;
        std::string error;
        EXPECT_FALSE(ReadScanTarget(c.text, &named, &error));
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
}

// Uses EXPECT because gtest's ASSERT macros need a function returning void. A target that fails to
// read is still added, so the list keeps the length and order of the texts.
std::vector<ScanTarget> TargetsOf(const std::vector<std::string>& texts) {
    std::vector<ScanTarget> namedTargets;
    for (const std::string& text : texts) {
        ScanTarget named;
        std::string error;
        EXPECT_TRUE(ReadScanTarget(text, &named, &error)) << text << ": " << error;
        namedTargets.push_back(named);
    }
    return namedTargets;
}

TEST(ScanTargetsTest, TargetsThatNameOneAdapterTwiceOrTooManyAreRefused) {
    const struct {
        std::vector<std::string> texts;
        std::string says;  // empty: taken
    } cases[] = {
        {{"10.1.2.0/24", "10.1.3.0/24", "10.1.2.7:34001", "serial:/dev/ttyUSB0"}, ""},
        {{"10.1.2.0/24", "10.1.2.7"}, "'10.1.2.0/24' and '10.1.2.7' name the same address"},
        {{"10.1.2.7:34000", "10.1.2.7"}, "name the same address"},
        {{"10.1.2.10-20", "10.1.2.20-30"}, "name the same address"},
        {{"10.1.0.0/16", "10.2.0.0/16"}, "at most 65536"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.texts.front() + " " + c.texts.back());
        std::string error;
        EXPECT_EQ(CheckScanTargets(TargetsOf(c.texts), &error), c.says.empty());
        // An empty text is found at the start of any string, so for a row that is taken the return
        // value alone decides.
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
}

TEST(ScanTargetsTest, TargetFileTakesOneALineWithComments) {
    std::vector<ScanTarget> namedTargets;
    std::string error;
    // One text holds what editors may leave in such a file: a byte order mark, a comment line, a
    // comment after a target, a CRLF ending, an empty line and leading blanks. None of it may
    // reach the target's Text.
    ASSERT_TRUE(ReadScanTargetFile("\xEF\xBB\xBF# the plant\n10.1.2.0/30  # hall A\r\n\n  \t10.1.3.7:4001\n",
                                   &namedTargets, &error))
        << error;
    ASSERT_EQ(namedTargets.size(), 2u);
    EXPECT_EQ(namedTargets[0].Text, "10.1.2.0/30");
    EXPECT_EQ(namedTargets[1].Text, "10.1.3.7:4001");

    namedTargets.clear();
    EXPECT_FALSE(ReadScanTargetFile("10.1.2.7\nhall-a 10.1.2.8 kazur\n", &namedTargets, &error));
    EXPECT_EQ(error, "line 2: one target a line, not 'hall-a 10.1.2.8 kazur'");
    // The empty second line is counted, so the number in the message is the one an editor shows.
    EXPECT_FALSE(ReadScanTargetFile("10.1.2.7\n\n10.1.2.0/8\n", &namedTargets, &error));
    // Only the beginning is compared: the line, the quoted target, then the reason ReadScanTarget
    // gives.
    EXPECT_EQ(error.rfind("line 3: '10.1.2.0/8': a range larger than /16", 0), 0u) << error;
}

TEST(ScanTargetsTest, TheSequenceWalksSerialPortsThenEachTargetInOrder) {
    ScanProbe port;
    port.LinkText = "/dev/ttyUSB0";
    port.Link = SerialDeviceTarget(port.LinkText);
    // The ports passed first are probed first, then the targets as named, so a serial target may
    // stand between two network ones.
    ScanProbeSequence sequence(
        {port}, TargetsOf({"127.0.9.0/30:4001", "serial:/dev/ttyACM1", "127.0.0.7", "127.0.8.254-255"}));
    // One port, two addresses of the /30 (4 less 2), the named device, the single address, and
    // .254 and .255: 7 in all.
    EXPECT_EQ(sequence.Total(), 1u + 2u + 1u + 1u + 2u);
    std::vector<std::string> links;
    std::vector<bool> ranges;
    ScanProbe probe;
    // The same probe object is filled at each step, so values of the previous step must not
    // linger: FromRange has to fall back to false at /dev/ttyACM1, right after a range.
    while (sequence.Next(&probe)) {
        // Index counts over the whole sequence from 0 and doesn't start again at each target.
        EXPECT_EQ(probe.Index, links.size());
        links.push_back(probe.LinkText);
        ranges.push_back(probe.FromRange);
        if (probe.Link.Way == LinkWay::Network) {
            EXPECT_EQ(probe.LinkText, probe.Link.Host + ":" + probe.Link.PortText);
        }
    }
    EXPECT_EQ(links,
              (std::vector<std::string>{"/dev/ttyUSB0", "127.0.9.1:4001", "127.0.9.2:4001", "/dev/ttyACM1",
                                        "127.0.0.7:34000", "127.0.8.254:34000", "127.0.8.255:34000"}));
    EXPECT_EQ(ranges, (std::vector<bool>{false, true, true, false, false, true, true}));
    // Once at its end the sequence stays there.
    EXPECT_FALSE(sequence.Next(&probe));
}

}  // namespace

}  // namespace ondravel
