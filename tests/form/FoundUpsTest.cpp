// "Find UPS...": the finder's lines and texts, and what a picked line makes of the dialog's state.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "form/DialogTexts.h"
#include "form/FormSettings.h"
#include "form/FoundUps.h"

namespace ondravel {

namespace {

const std::string Folder = "/data/Tavimo/";

FormState FirstRun() {
    return NewFormState(SettingsRecord{}, false, Folder + "(SN)_[date]_[time]");
}

UpsIdentity Answer(UpsFamily family, KazurKind kind, const std::string& serial, const std::string& model) {
    UpsIdentity identity;
    identity.Answered = true;
    identity.Family = family;
    identity.Kind = kind;
    identity.SerialNumber = serial;
    identity.Model = model;
    return identity;
}

FoundLine Found(const LinkTarget& target, const UpsIdentity& identity) {
    FoundLine line;
    line.Target = target;
    line.Done = true;
    line.Identity = identity;
    return line;
}

SerialPortEntry Port(const std::string& device, const std::string& comName = "") {
    SerialPortEntry port;
    port.Device = device;
    port.ComName = comName;
    return port;
}

}  // namespace

// The dialog as the user would have set it by hand, from a first run and from a dialog already in
// network mode with VORNE chosen; the download the dialog then asks for goes to the line's link.
TEST(FoundUpsTest, PickedLineSetsLinkPortAndFamily) {
    FormState network = FirstRun();
    BtnAdvancedClick(network);
    ClickRadio(network, Control::RadioButtonNetwork);
    ClickRadio(network, Control::RadioButtonVORNE);
    network.IpAddressText = "127.0.0.9";

    const UpsIdentity block = Answer(UpsFamily::Kazur, KazurKind::Block, "SN1", "M1");
    const UpsIdentity vorne = Answer(UpsFamily::Vorne, KazurKind::Block, "4660", "");
    struct Case {
        const char* what;
        FormState start;
        FoundLine line;
        LinkWay way;
        int serialIndex;
        std::string otherPort, address, port;
        bool vorne;
    } cases[] = {
        {"listed port, KAZUR, from a first run", FirstRun(), Found(SerialDeviceTarget("COM3"), block),
         LinkWay::Serial, 2, "", "", "", false},
        {"device path, VORNE, from a first run", FirstRun(), Found(SerialDeviceTarget("/dev/pts/7"), vorne),
         LinkWay::Serial, OtherPortIndex, "/dev/pts/7", "", "", true},
        {"port number beyond the list", FirstRun(), Found(SerialDeviceTarget("COM12"), block),
         LinkWay::Serial, OtherPortIndex, "COM12", "", "", false},
        {"adapter, KAZUR, from a first run", FirstRun(), Found(AdapterTarget("127.0.0.2", "34001"), block),
         LinkWay::Network, -1, "", "127.0.0.2", "34001", false},
        {"listed port, KAZUR, from network and VORNE", network, Found(SerialDeviceTarget("COM1"), block),
         LinkWay::Serial, 0, "", "", "", false},
        {"adapter, VORNE, already network and VORNE", network,
         Found(AdapterTarget("127.0.0.3", "34000"), vorne), LinkWay::Network, -1, "", "127.0.0.3", "34000",
         true},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        FormState form = c.start;
        ASSERT_TRUE(PickFoundLine(form, c.line));
        EXPECT_EQ(form.Link, c.way);
        EXPECT_EQ(IsChecked(form, Control::RadioButtonVORNE), c.vorne);
        EXPECT_EQ(SelectionOf(form, Control::ComboBoxSerial), c.serialIndex);
        EXPECT_EQ(IsShown(form, Control::EditOtherPort), c.serialIndex == OtherPortIndex);
        if (c.serialIndex == OtherPortIndex) {
            EXPECT_EQ(TextOf(form, Control::EditOtherPort), c.otherPort);
        }
        EXPECT_EQ(TextOf(form, Control::EditIpAddress), c.address);
        EXPECT_EQ(TextOf(form, Control::EditPort), c.port);
        // The family's records are ticked and the name's file part is the family's.
        EXPECT_EQ(IsChecked(form, Control::CheckBoxMemoryVorne), c.vorne);
        EXPECT_EQ(IsChecked(form, Control::CheckBoxEvent), !c.vorne);
        EXPECT_EQ(form.Name, Folder + (c.vorne ? "(QTV)_[date]_[time]" : "(SN)_[date]_[time]"));
        // Network and VORNE can be chosen only after Advanced: the pick pressed it when needed.
        EXPECT_EQ(form.Advanced, c.start.Advanced || c.way == LinkWay::Network || c.vorne);

        const DownloadRequest request = RequestFromForm(form);
        EXPECT_EQ(request.Family, c.line.Identity.Family);
        EXPECT_EQ(SamePortKey(request.Link), SamePortKey(c.line.Target));
    }
}

// A line where nothing answered, one still being identified, a refused address, and a locked dialog
// (a download runs) change nothing.
TEST(FoundUpsTest, NothingToPickChangesNothing) {
    FoundLine silent = Found(SerialDeviceTarget("COM2"), UpsIdentity{});
    FoundLine running =
        Found(SerialDeviceTarget("COM2"), Answer(UpsFamily::Vorne, KazurKind::Block, "1", ""));
    running.Done = false;
    FoundLine refused = Found(AdapterTarget("127.0.0.010", "34000"), UpsIdentity{});
    refused.Refused = "refused";
    FormState locked = FirstRun();
    locked.Locked = true;
    const FoundLine found = Found(AdapterTarget("127.0.0.2", "34000"), running.Identity);
    struct Case {
        const char* what;
        FormState start;
        FoundLine line;
    } cases[] = {{"silent", FirstRun(), silent},
                 {"running", FirstRun(), running},
                 {"refused", FirstRun(), refused},
                 {"locked", locked, found}};
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        FormState form = c.start;
        EXPECT_FALSE(PickFoundLine(form, c.line));
        EXPECT_EQ(form.Link, c.start.Link);
        EXPECT_EQ(form.Family, c.start.Family);
        EXPECT_EQ(form.SerialIndex, c.start.SerialIndex);
        EXPECT_EQ(form.Advanced, c.start.Advanced);
        EXPECT_EQ(form.Name, c.start.Name);
    }
}

// The lines: the ports present in the listing's order (a built-in port by its COM name), then the
// adapter typed in the dialog, with the port field's port, or its own; nothing else.
TEST(FoundUpsTest, LinesAreThePortsAndTheTypedAdapter) {
    const std::vector<SerialPortEntry> ports = {Port("/dev/pts/3"), Port("/dev/ttyS1", "COM2"),
                                                Port("COM12")};
    const std::vector<std::string> portKeys = {SamePortKey(SerialDeviceTarget("/dev/pts/3")),
                                               SamePortKey(SerialDeviceTarget("COM2")),
                                               SamePortKey(SerialDeviceTarget("COM12"))};
    struct Case {
        const char* what;
        std::string address, port;
        std::string adapterKey;  // empty: no adapter line
        std::string refused;     // a part of the refusal, empty when the adapter is identified
    } cases[] = {
        {"no address typed", "", "34000", "", ""},
        {"address and port field", "127.0.0.2", "34001", "adapter 127.0.0.2:34001", ""},
        {"address, empty port field", "127.0.0.2", "", "adapter 127.0.0.2:34000", ""},
        {"HOST:PORT in the address field", "127.0.0.4:34005", "34000", "adapter 127.0.0.4:34005", ""},
        {"leading zero", "127.0.0.010", "34000", "adapter 127.0.0.10:34000", "a part begins with 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FormState form = FirstRun();
        form.IpAddressText = c.address;
        form.IpPortText = c.port;
        const std::vector<FoundLine> lines = FinderLines(ports, form);
        std::vector<std::string> keys;
        for (const FoundLine& line : lines) {
            keys.push_back(SamePortKey(line.Target));
        }
        std::vector<std::string> expected = portKeys;
        if (!c.adapterKey.empty()) {
            expected.push_back(c.adapterKey);
        }
        EXPECT_EQ(keys, expected);
        for (size_t i = 0; i < lines.size(); ++i) {
            const bool adapter = i == portKeys.size();
            const std::string refused = adapter ? c.refused : "";
            EXPECT_EQ(lines[i].Refused.empty(), refused.empty());
            EXPECT_NE(lines[i].Refused.find(refused), std::string::npos);
            EXPECT_EQ(NeedsIdentifying(lines[i]), refused.empty());
        }
    }
}

// A line's texts and the status line, from the first identification to the end.
TEST(FoundUpsTest, LineAndStatusTexts) {
    FoundLine waiting;
    waiting.Target = AdapterTarget("127.0.0.2", "34000");
    FoundLine silent = Found(SerialDeviceTarget("/dev/pts/3"), UpsIdentity{});
    silent.Identity.Why = "no answer at 1200 and 9600 baud";
    const FoundLine memory =
        Found(SerialDeviceTarget("COM12"), Answer(UpsFamily::Kazur, KazurKind::Memory, "SN77", "X3000"));
    const FoundLine vorne =
        Found(AdapterTarget("127.0.0.3", "34001"), Answer(UpsFamily::Vorne, KazurKind::Block, "4660", ""));
    using Texts = std::vector<std::string>;
    EXPECT_EQ(FinderColumnTitles(), (Texts{"Link", "Family", "Kind", "Serial number", "Model", "Result"}));
    EXPECT_EQ(FinderLineTexts(waiting), (Texts{"127.0.0.2:34000", "", "", "", "", "Identifying..."}));
    EXPECT_EQ(FinderLineTexts(silent),
              (Texts{"/dev/pts/3", "", "", "", "", "No UPS: no answer at 1200 and 9600 baud"}));
    EXPECT_EQ(FinderLineTexts(memory), (Texts{"COM12", "KAZUR", "memory", "SN77", "X3000", "Found"}));
    EXPECT_EQ(FinderLineTexts(vorne), (Texts{"127.0.0.3:34001", "VORNE", "", "4660", "", "Found"}));
    EXPECT_EQ(FinderLineTexts(Found(SerialDeviceTarget("COM1"), UpsIdentity{}))[0].rfind("COM1", 0), 0u);

    struct Case {
        std::vector<FoundLine> lines;
        bool cancelled;
        std::string status;
    } cases[] = {
        {{}, false, "No serial port present and no address typed."},
        {{silent, waiting}, false, "Identifying 2 of 2..."},
        {{silent, waiting}, true, "Cancelled. No UPS answered."},
        {{silent, memory, vorne}, false, "2 of 3 answered. Pick a line to use it in the dialog."},
        {{silent}, false, "No UPS answered."},
        {{memory, waiting}, true, "Cancelled. 1 of 2 answered. Pick a line to use it in the dialog."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FinderStatusText(c.lines, c.cancelled), c.status);
    }
}

}  // namespace ondravel
