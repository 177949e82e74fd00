/*
 * Turns typed port and address texts into a LinkTarget, and derives from it the device to open,
 * the trace line, the refusal text and the key that tells two links apart. Reading and refusing
 * are separate steps: the readers fill the target even when the text is bad, and RefusedLinkText
 * judges it later from the kept text. Serial texts are sorted into a SerialName, on which
 * SerialDevicePath and SerialPortLine then switch. Network addresses are cut at their dots by
 * AddressParts, which the numeric, leading-zero and host name checks and the adapter key build on.
 * Nothing is shared between calls.
 */
#include "download/LinkTarget.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <system_error>
#include <vector>

#include "base/ApplicationTitle.h"
#include "base/Format.h"
#include "base/PathText.h"
#include "base/PortNames.h"
#include "download/DownloadUi.h"

namespace ondravel {

const char* const AddressTooLongText = "Address too long (at most 19 characters): %s";

namespace {

// The port number n of "COMn" (any letter case, n decimal digits without sign), or 0 when `device` is
// not such a name.
long ComPortNumber(const std::string& device) {
    // Twelve characters leave at most nine digits after "COM", so the number stays below
    // 1,000,000,000 and cannot overflow a 32-bit long.
    if (device.size() < 4 || device.size() > 12 || (device[0] != 'C' && device[0] != 'c') ||
        (device[1] != 'O' && device[1] != 'o') || (device[2] != 'M' && device[2] != 'm')) {
        return 0;
    }
    // "COM0" also ends as 0, the answer for no port name, so callers test for 1 or more.
    long number = 0;
    for (size_t i = 3; i < device.size(); ++i) {
        if (device[i] < '0' || device[i] > '9') {
            return 0;
        }
        number = number * 10 + (device[i] - '0');
    }
    return number;
}

// Way, BaudrateIndex and MaxSpeed keep the defaults of LinkTarget; a caller that wants another
// speed sets it afterwards.
LinkTarget SerialTarget(SerialName name, long number, const std::string& text) {
    LinkTarget target;
    target.Name = name;
    target.Number = number;
    target.Text = text;
    return target;
}

// "OTHER PORT..." with its text: a decimal number n, "COMn" (any letter case, any n >= 1) or a device
// path.
LinkTarget OtherPortTarget(const std::string& text) {
    // A plain number is tried first and taken with its sign, so "12" and "COM12" both become
    // Numbered 12. Only a text that is neither reaches the device path test.
    long number = 0;
    if (ParseDecimalInteger(text, &number)) {
        return SerialTarget(SerialName::Numbered, number, text);
    }
    const long comNumber = ComPortNumber(text);
    if (comNumber >= 1) {
        return SerialTarget(SerialName::Numbered, comNumber, text);
    }
    return SerialTarget(IsDevicePath(text) ? SerialName::Path : SerialName::Unreadable, 0, text);
}

// The dot-separated parts of an address, empty ones kept.
std::vector<std::string> AddressParts(const std::string& address) {
    // The result holds at least one part, even for an empty address. The all_of in
    // IsNumericLooking relies on this, since it would be true for an empty list; the one empty
    // part fails AllDigits instead.
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t dot = address.find('.', start);
        parts.push_back(address.substr(start, dot == std::string::npos ? std::string::npos : dot - start));
        if (dot == std::string::npos) {
            return parts;
        }
        start = dot + 1;
    }
}

bool AllDigits(const std::string& text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

// A single "0" is an ordinary part and passes. "010" and "0x7f" count as leading zeros, while "0a"
// does not, being neither all digits nor begun with "0x".
bool LeadingZero(const std::string& part) {
    return part.size() > 1 && part[0] == '0' && (AllDigits(part) || part[1] == 'x' || part[1] == 'X');
}

bool HasLeadingZeroPart(const std::string& address) {
    const std::vector<std::string> parts = AddressParts(address);
    return std::any_of(parts.begin(), parts.end(), LeadingZero);
}

// Every dot-separated part decimal digits or "0x" and hexadecimal digits: the system's conversion
// would take the text as a number, never as a name.
bool IsNumericLooking(const std::string& address) {
    const std::vector<std::string> parts = AddressParts(address);
    return std::all_of(parts.begin(), parts.end(), [](const std::string& part) {
        if (part.size() > 2 && part[0] == '0' && (part[1] == 'x' || part[1] == 'X')) {
            return part.find_first_not_of("0123456789abcdefABCDEF", 2) == std::string::npos;
        }
        return AllDigits(part);
    });
}

// Two spellings get one key by comparing what they open, not what was typed. Only a target without
// a device falls back to its text.
std::string DeviceKey(const LinkTarget& target) {
    const std::string device = SerialDevicePath(target);
    if (device.empty()) {
        return target.Text;
    }
    if (device[0] == '/') {
        // weakly_canonical follows the links of the part of the path that exists and keeps the
        // rest, so an unplugged device still gets a key. With the error code overload a failed
        // lookup gives the plain device path instead of an exception.
        std::error_code error;
        const std::filesystem::path resolved = std::filesystem::weakly_canonical(PathFromText(device), error);
        return error ? device : TextOfPath(resolved);
    }
    // The prefix is four characters long, so "\\.\COM12" and "com12" both end as "com12".
    std::string key = device.rfind("\\\\.\\", 0) == 0 ? device.substr(4) : device;
    std::transform(key.begin(), key.end(), key.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return key;
}

// "007" and "7" are one number; a text that is no number stays as it is.
std::string NumberKey(const std::string& text) {
    // Nine digits fit any long, so std::stol cannot throw here; longer digit texts are compared as
    // written.
    const bool digits = AllDigits(text) && text.size() <= 9;
    return digits ? std::to_string(std::stol(text)) : text;
}

std::string AdapterKey(const LinkTarget& target) {
    std::string key = "adapter ";
    const std::vector<std::string> parts = AddressParts(target.Host);
    for (size_t i = 0; i < parts.size(); ++i) {
        key += (i > 0 ? "." : "") + NumberKey(parts[i]);
    }
    return key + ":" + NumberKey(target.PortText);
}

}  // namespace

// The list index counts from 0 and the port number from 1, so index 2 gives COM3 and index 8 is
// the first that reads `otherPortText`.
LinkTarget SerialListTarget(int index, const std::string& otherPortText) {
    if (index < 0) {
        return SerialTarget(SerialName::Unselected, 0, std::string());
    }
    if (index < ListedSerialPorts) {
        return SerialTarget(SerialName::Listed, index + 1, std::string());
    }
    return OtherPortTarget(otherPortText);
}

// The listed range has to be tested first, because OtherPortTarget would make "COM3" a Numbered
// port. A bare "3" is no COM name and does become Numbered.
LinkTarget SerialDeviceTarget(const std::string& device) {
    const long number = ComPortNumber(device);
    if (number >= 1 && number <= ListedSerialPorts) {
        return SerialTarget(SerialName::Listed, number, device);
    }
    return OtherPortTarget(device);
}

// Name and Number keep their serial defaults (Listed, 1), so code that may be given either kind of
// target must look at Way before Name.
LinkTarget AdapterTarget(const std::string& host, const std::string& portText) {
    LinkTarget target;
    target.Way = LinkWay::Network;
    target.Host = host;
    target.PortText = portText;
    return target;
}

// `*target` is filled before any error is returned, so a refused text can still be shown. A
// missing port takes the default of a fresh LinkTarget.
LinkTextError ReadAdapterText(const std::string& text, LinkTarget* target) {
    // "[ADDRESS]" or "[ADDRESS]:PORT": an IPv6 address, whose own colons the brackets set apart.
    if (!text.empty() && text[0] == '[') {
        // For "[::1]:34001" `close` is 4, Host becomes "::1" and `rest` is ":34001". Without a "]"
        // `rest` stays empty and Host takes everything after the "[".
        const size_t close = text.find(']');
        const std::string rest = close == std::string::npos ? std::string() : text.substr(close + 1);
        *target = AdapterTarget(close == std::string::npos ? text.substr(1) : text.substr(1, close - 1),
                                rest.size() > 1 && rest[0] == ':' ? rest.substr(1) : LinkTarget().PortText);
        if (target->Host.empty()) {
            return LinkTextError::NoAddress;
        }
        // After the bracket there may be nothing, or a colon with at least one character behind
        // it; "[::1]x" and "[::1]:" are both bad addresses.
        return close != std::string::npos && (rest.empty() || (rest.size() > 1 && rest[0] == ':')) &&
                       IsIpv6Text(target->Host)
                   ? LinkTextError::None
                   : LinkTextError::BadAddress;
    }
    // Without a colon the position is npos and substr takes the whole text as the host. An IPv6
    // address without brackets is cut at its first colon, so "::1" leaves an empty host and gives
    // NoAddress.
    const size_t colon = text.find(':');
    *target = AdapterTarget(text.substr(0, colon),
                            colon != std::string::npos ? text.substr(colon + 1) : LinkTarget().PortText);
    if (target->Host.empty()) {
        return LinkTextError::NoAddress;
    }
    // Numeric texts are settled here because IsHostName turns them all down.
    if (IsNumericLooking(target->Host)) {
        return HasLeadingZeroPart(target->Host) ? LinkTextError::LeadingZero : LinkTextError::None;
    }
    return IsHostName(target->Host) ? LinkTextError::None : LinkTextError::BadAddress;
}

// The prefix is matched in lower case only and wins over a host of that name: "serial:34000" is
// serial port number 34000, not port 34000 of a host "serial".
LinkTextError ReadLinkText(const std::string& text, LinkTarget* target) {
    const char* const serialPrefix = "serial:";
    if (text.rfind(serialPrefix, 0) != 0) {
        return ReadAdapterText(text, target);
    }
    const std::string device = text.substr(std::char_traits<char>::length(serialPrefix));
    *target = SerialDeviceTarget(device);
    return device.empty() ? LinkTextError::NoDevice : LinkTextError::None;
}

// An empty result is what makes DeviceKey fall back to the typed text.
std::string SerialDevicePath(const LinkTarget& target) {
    switch (target.Name) {
        case SerialName::Listed:
            return ListedPortDevice(static_cast<int>(target.Number));
        case SerialName::Numbered:
            return NumberedPortDevice(target.Number);
        case SerialName::Path:
            return target.Text;
        case SerialName::Unselected:
        case SerialName::Unreadable:
            break;
    }
    return std::string();
}

std::string SerialPortLine(const LinkTarget& target) {
    switch (target.Name) {
        case SerialName::Listed:
            return Format("Local port: COM%d\n", static_cast<int>(target.Number));
        case SerialName::Numbered:
            return Format("Local port: COM%u\n", static_cast<unsigned>(target.Number));
        case SerialName::Path:
            return Format("Local port: %s\n", target.Text.c_str());
        case SerialName::Unselected:
        case SerialName::Unreadable:
            break;
    }
    return "Local port: \n";
}

// `*value` is written only on success; OtherPortTarget goes on with other readings after a
// failure.
bool ParseDecimalInteger(const std::string& text, long* value) {
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // Covers both an empty text and a sign with nothing after it.
    if (i == text.size()) {
        return false;
    }
    long long result = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') {
            return false;
        }
        result = result * 10 + (text[i] - '0');
        // Checking at every digit keeps `result` far from overflowing, however long the text.
        // 2147483648 is let through because it is the magnitude of the smallest 32-bit value; the
        // check after the sign then refuses it when positive.
        if (result > INT32_MAX + 1LL) {
            return false;
        }
    }
    if (negative) {
        result = -result;
    }
    if (result > INT32_MAX || result < INT32_MIN) {
        return false;
    }
    *value = static_cast<long>(result);
    return true;
}

std::string InvalidIntegerText(const std::string& text) {
    return "'" + text + "' is not a valid integer value";
}

bool ReadAdapterPort(const LinkTarget& target, long* port) {
    return ParseDecimalInteger(target.PortText, port);
}

bool IsDottedQuad(const std::string& text) {
    int parts = 0;
    size_t i = 0;
    while (i <= text.size() && parts < 4) {
        size_t digits = 0;
        int value = 0;
        // The loop takes three digits at most, so in "1234.0.0.1" the "4" is found where a point
        // is expected and the text is refused.
        while (i < text.size() && text[i] >= '0' && text[i] <= '9' && digits < 3) {
            value = value * 10 + (text[i] - '0');
            ++i;
            ++digits;
        }
        if (digits == 0 || value > 255) {
            return false;
        }
        ++parts;
        if (i == text.size()) {
            break;
        }
        if (text[i] != '.') {
            return false;
        }
        ++i;
    }
    return parts == 4 && i == text.size();
}

std::string LeadingZeroText(const std::string& address) {
    // The decimal reading, offered only when every part is decimal digits.
    std::string decimal;
    bool offer = true;
    for (const std::string& part : AddressParts(address)) {
        offer = offer && AllDigits(part);
        // Stripping turns "010" into "10" and "000" into "0". Each part adds at least one
        // character, so an empty `decimal` means the first part.
        const size_t first = part.find_first_not_of('0');
        decimal += (decimal.empty() ? "" : ".") + (first == std::string::npos ? "0" : part.substr(first));
    }
    return "Address " + address + ": a part begins with 0" +
           (offer ? " (write " + decimal + "; a leading zero would be read as octal)"
                  : " (a leading zero would not be read as decimal)");
}

// `*caption` is set even when the result is empty. The port text is judged before the address, so
// a target with both wrong gets the conversion error. An Unselected serial port is not refused
// here.
std::string RefusedLinkText(const LinkTarget& target, const char** caption) {
    *caption = ApplicationTitle;
    if (target.Way == LinkWay::Serial) {
        return target.Name == SerialName::Unreadable ? InvalidIntegerText(target.Text) : std::string();
    }
    long port = 0;
    if (!ReadAdapterPort(target, &port)) {
        return InvalidIntegerText(target.PortText);
    }
    *caption = DownloadCaption;
    if (target.Host.size() > AdapterAddressMost) {
        return Format(AddressTooLongText, target.Host.c_str());
    }
    if (HasLeadingZeroPart(target.Host)) {
        // Converted, it would reach another adapter than the one written.
        return LeadingZeroText(target.Host);
    }
    return std::string();
}

bool IsHostName(const std::string& text) {
    if (text.empty() || text.size() > HostNameMost || IsNumericLooking(text)) {
        return false;
    }
    for (const std::string& label : AddressParts(text)) {
        // The empty test comes first because front and back need a character; it also refuses
        // "a..b" and a name ending in a dot.
        const bool fits = !label.empty() && label.size() <= 63 && label.front() != '-' && label.back() != '-';
        if (!fits || !std::all_of(label.begin(), label.end(), [](unsigned char c) {
                return std::isalnum(c) != 0 || c == '-' || c == '_';
            })) {
            return false;
        }
    }
    return true;
}

bool IsIpv6Text(const std::string& text) {
    // Hexadecimal groups of at most four digits, one "::" at most, a dotted IPv4 tail allowed.
    if (text.size() < 2 || text.size() > 45 || text.find(':') == std::string::npos) {
        return false;
    }
    const size_t gap = text.find("::");
    // Searching from one character after the first "::" lets the two overlap, so ":::" is refused
    // as well.
    if (gap != std::string::npos && text.find("::", gap + 1) != std::string::npos) {
        return false;
    }
    size_t groups = 0;
    size_t start = 0;
    for (;;) {
        const size_t colon = text.find(':', start);
        const std::string group =
            text.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
        if (colon == std::string::npos && group.find('.') != std::string::npos) {
            if (!IsDottedQuad(group)) {
                return false;
            }
            groups += 2;
        } else if (!group.empty()) {
            if (group.size() > 4 || group.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) {
                return false;
            }
            ++groups;
        } else if (gap == std::string::npos || (start != gap && start != gap + 1 && start != gap + 2)) {
            return false;  // an empty group outside the one "::"
        }
        if (colon == std::string::npos) {
            break;
        }
        start = colon + 1;
    }
    // The "::" has to stand for at least one group, so at most seven may be written beside it;
    // without it all eight are needed.
    return gap != std::string::npos ? groups < 8 : groups == 8;
}

std::string SamePortKey(const LinkTarget& target) {
    return target.Way == LinkWay::Serial ? DeviceKey(target) : AdapterKey(target);
}

}  // namespace ondravel
