#pragma once
// The words of a download that every layer shares, typed once: the UPS's family, and the link that
// reaches it (a serial port with its speed choice, or a network adapter's address and port). What a
// technician types for a link is read here and nowhere else, the same way wherever it is typed: the
// dialog's port list and fields, the command line's --serial and --network, a fleet file's link field.
// A text that cannot be used is kept as typed, so that the download refuses it at the door with the
// box the dialog has always shown (RefusedLinkText); the command line and the fleet file refuse some
// texts sooner, as their usage errors (LinkTextError).

#include <cstdint>
#include <string>

namespace ondravel {

// The UPS's protocol family.
enum class UpsFamily : uint8_t { Kazur, Vorne };

// The two ways a UPS is reached; the families look up what they do differently on each (their box
// texts, the order of their progress steps) by it.
enum class LinkWay : uint8_t { Serial, Network };

// How a serial port was named.
enum class SerialName : uint8_t {
    Unselected,  // nothing picked in the port list: no device, "Local port: " in the trace
    Listed,      // the port list's COM1..COM8 (Number)
    Numbered,    // port number Number, typed as n (a decimal number, sign allowed) or COMn
    Path,        // a device path, as typed (Text)
    Unreadable,  // none of these (Text): refused with the framework's conversion error box
};

// Where a download's link goes.
struct LinkTarget {
    LinkWay Way = LinkWay::Serial;

    // A serial port; Text is what was typed for it ("" for a port list entry).
    SerialName Name = SerialName::Listed;
    long Number = 1;
    std::string Text;
    int BaudrateIndex = 1;  // the fast speed: 0 = 19200, 1 = 115200, -1 = nothing selected
    bool MaxSpeed = false;  // the fast speed is to be asked for

    // A network adapter: its address and its TCP port, as typed.
    std::string Host;
    std::string PortText = "34000";
};

constexpr int ListedSerialPorts = 8;       // COM1..COM8: the port list's first entries
constexpr size_t AdapterAddressMost = 19;  // characters of an adapter's address the link can hold

// The port list's selection `index` (0..7 COM1..COM8, 8 or more "OTHER PORT..." with
// `otherPortText`, -1 nothing selected).
LinkTarget SerialListTarget(int index, const std::string& otherPortText);

// A serial device as typed on the command line or in a fleet file: COM1..COM8 (any letter case) are
// the port list's entries; anything else is "OTHER PORT..." with the text: COMn for any other n, a
// port number n (COMn on Windows, /dev/ttyS<n-1> on POSIX), or a device path.
LinkTarget SerialDeviceTarget(const std::string& device);

// The adapter at `host`, port `portText`.
LinkTarget AdapterTarget(const std::string& host, const std::string& portText);

// Why a typed link text cannot be a link at all.
enum class LinkTextError {
    None,
    NoDevice,     // "serial:" and nothing after it
    NoAddress,    // nothing before the port
    LeadingZero,  // an address part begins with 0 (LeadingZeroText says why)
    BadAddress,   // neither a numeric address, a host name nor a bracketed IPv6 address
};

// "HOST" or "HOST:PORT" (the port 34000 when none is given; the port text kept as typed). HOST is a
// numeric address (the leading-zero rule applies), a host name (IsHostName), or an IPv6 address in
// brackets ("[::1]:34001"; Host is then the address without them).
LinkTextError ReadAdapterText(const std::string& text, LinkTarget* target);
// "serial:DEVICE" (DEVICE as SerialDeviceTarget reads it), else as ReadAdapterText.
LinkTextError ReadLinkText(const std::string& text, LinkTarget* target);

// The device a serial target opens (empty: nothing to open), and the trace line of its port
// ("Local port: COM3\n", "Local port: /dev/ttyUSB0\n").
std::string SerialDevicePath(const LinkTarget& target);
std::string SerialPortLine(const LinkTarget& target);

// A port number typed by the user ("OTHER PORT..." number, adapter TCP port) as the framework's
// string-to-integer conversion reads it: optional sign, decimal digits, nothing else. False when the
// text is not such a number or does not fit 32 bits.
bool ParseDecimalInteger(const std::string& text, long* value);

// The framework's conversion error text: "'%s' is not a valid integer value".
std::string InvalidIntegerText(const std::string& text);

// The adapter's port number as the framework's conversion reads it; false when it is no number.
bool ReadAdapterPort(const LinkTarget& target, long* port);

// Four decimal parts of at most three digits and 0..255, joined by points: the links connect to
// numeric addresses only.
bool IsDottedQuad(const std::string& text);

constexpr size_t HostNameMost = 253;  // characters of a host name the resolver takes

// A host name: dot-separated labels of 1..63 ASCII letters, digits, '-' (not first or last) and '_',
// at most 253 characters, and not a text the system would read as a number.
bool IsHostName(const std::string& text);

// An IPv6 address as text, without brackets: hexadecimal groups, one "::" at most, an IPv4 tail.
bool IsIpv6Text(const std::string& text);

// The refusal of an address with a part that begins with a zero and goes on: digits ("127.0.0.010")
// or "0x" ("0x7f.0.0.1"). The system's conversion would read such a part as octal or hexadecimal, so
// the link would reach another adapter than the one written (127.0.0.010 is 127.0.0.8); the address
// is refused instead, never converted. "Address 127.0.0.010: a part begins with 0 (write 127.0.0.10; a
// leading zero would be read as octal)", the suggestion left out when there is none.
std::string LeadingZeroText(const std::string& address);

extern const char* const AddressTooLongText;  // "Address too long (at most 19 characters): %s"

// The box that refuses the target before anything is sent, in the order the download has always
// checked: a port text that is no number (the conversion error, caption ApplicationTitle), an address
// too long for the link, an address with a leading zero (caption DownloadCaption). Empty when the
// target can be used.
std::string RefusedLinkText(const LinkTarget& target, const char** caption);

// One text for every way of writing the same serial device or network adapter: what a fleet run and
// the command line's single downloads use to keep two downloads off one port at once. A serial
// device: the path it resolves to (links followed), and on Windows the name without its "\\.\" and
// without case; the text as typed when it names no device. A network adapter tunnels one serial line,
// so two connections at once would mix their exchanges: "adapter " and its address and port with the
// numbers' leading zeros dropped; a part that is not a number is kept as written.
std::string SamePortKey(const LinkTarget& target);

}  // namespace ondravel
