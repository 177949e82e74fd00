/*
 * Turns typed target texts into checked address ranges and then walks them probe by probe.
 * ReadScanTarget splits off the port and gives a single address to ReadBaseAddress and a range to
 * ReadRange; ReadScanTargetFile does this for each line left once comments and blanks are removed.
 * CheckScanTargets compares the targets with one another and relies on ReadPort having rewritten
 * the ports in one form. ScanProbeSequence checks nothing itself: it expands First and Count into
 * links as Next is called, and it has no lock, so threads that share it must take turns.
 */
#include "fleet/ScanTargets.h"

#include <algorithm>
#include <cstdlib>

namespace ondravel {

namespace {

// `most` bounds the length so that the conversions that follow cannot overflow.
bool AllDigits(const std::string& text, size_t most) {
    return !text.empty() && text.size() <= most &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The dotted address in host byte order; false when it is no dotted quad.
bool ReadQuad(const std::string& text, uint32_t* address) {
    if (!IsDottedQuad(text)) {
        return false;
    }
    uint32_t value = 0;
    size_t start = 0;
    for (int part = 0; part < 4; ++part) {
        const size_t point = text.find('.', start);
        value = value << 8 |
                static_cast<uint32_t>(std::strtoul(text.substr(start, point - start).c_str(), nullptr, 10));
        start = point + 1;
    }
    *address = value;
    return true;
}

// The address of a target, checked as the links check it: numbers only, no part that begins with 0.
bool ReadBaseAddress(const std::string& target, const std::string& host, uint32_t* address,
                     std::string* error) {
    LinkTarget link;
    // Only the leading-zero error is taken from this reading, for its own message; a host that is
    // otherwise no dotted quad is left to ReadQuad.
    if (ReadAdapterText(host, &link) == LinkTextError::LeadingZero) {
        *error = LeadingZeroText(host);
        return false;
    }
    if (!ReadQuad(host, address)) {
        *error = "'" + target +
                 "' is not an address a scan takes: write four numbers 0..255 joined by points (10.1.2.7), a "
                 "range (10.1.2.0/24 or 10.1.2.10-40) or serial:DEVICE";
        return false;
    }
    const uint32_t first = *address >> 24;
    if (first == 0 || first >= 224) {
        *error = "'" + target +
                 "' is not the address of one adapter (0.x.x.x, multicast and broadcast are not scanned)";
        return false;
    }
    return true;
}

// The port as a number from 1 to 65535, written again without leading zeros.
bool ReadPort(const std::string& target, std::string* portText, std::string* error) {
    // 0 stands for a text that is no number, since 0 is refused anyway. The length counts zeros
    // too: "00080" becomes "80", but the six characters of "034000" are refused.
    const long port = AllDigits(*portText, 5) ? std::strtol(portText->c_str(), nullptr, 10) : 0;
    if (port < 1 || port > 65535) {
        *error = "'" + target + "': the port must be a number from 1 to 65535";
        return false;
    }
    *portText = std::to_string(port);
    return true;
}

// Needs a host that holds a / or a -, which ReadScanTarget has checked. A / decides first, so a -
// after it lands in the prefix text and is refused as no number.
bool ReadRange(const std::string& target, const std::string& host, ScanTarget* named, std::string* error) {
    const size_t slash = host.find('/');
    const size_t dash = host.find('-');
    if (slash != std::string::npos) {
        const std::string prefixText = host.substr(slash + 1);
        if (!ReadBaseAddress(target, host.substr(0, slash), &named->First, error)) {
            return false;
        }
        const int prefix = AllDigits(prefixText, 2) ? std::atoi(prefixText.c_str()) : -1;
        if (prefix < 0 || prefix > 32) {
            *error = "'" + target + "': the range's prefix after / must be a number from " +
                     std::to_string(ScanWidestPrefix) + " to 32";
            return false;
        }
        // /8 is a valid prefix and passes the test above, so it gets this message about size
        // instead of the one about numbers.
        if (prefix < ScanWidestPrefix) {
            *error = "'" + target + "': a range larger than /" + std::to_string(ScanWidestPrefix) +
                     " (65536 addresses) is not scanned; name smaller ranges";
            return false;
        }
        const uint32_t mask = prefix == 0 ? 0 : ~uint32_t{0} << (32 - prefix);
        if ((named->First & ~mask) != 0) {
            *error = "'" + target + "': the address has bits set beyond the /" + std::to_string(prefix) +
                     " prefix (write " + AddressText(named->First & mask) + "/" + std::to_string(prefix) +
                     ")";
            return false;
        }
        const uint64_t size = uint64_t{1} << (32 - prefix);
        // The network's own address and its broadcast address hold no adapter (a /31 or /32 has none).
        named->First += size > 2 ? 1 : 0;
        named->Count = static_cast<uint32_t>(size > 2 ? size - 2 : size);
        named->Range = true;
        return true;
    }
    const std::string base = host.substr(0, dash);
    const std::string lastText = host.substr(dash + 1);
    if (!ReadBaseAddress(target, base, &named->First, error)) {
        return false;
    }
    const long last = AllDigits(lastText, 3) ? std::strtol(lastText.c_str(), nullptr, 10) : -1;
    const uint32_t firstPart = named->First & 0xFF;
    // A lone 0 passes, "010" does not. The last number may equal the first, which makes a range of
    // one address.
    if (last < 0 || last > 255 || (lastText.size() > 1 && lastText[0] == '0') ||
        static_cast<uint32_t>(last) < firstPart) {
        *error = "'" + target + "': after - comes the last address's final number, from " +
                 std::to_string(firstPart) + " to 255 (as in 10.1.2.10-40)";
        return false;
    }
    named->Count = static_cast<uint32_t>(last) - firstPart + 1;
    named->Range = true;
    return true;
}

}  // namespace

std::string AddressText(uint32_t address) {
    return std::to_string(address >> 24) + "." + std::to_string(address >> 16 & 0xFF) + "." +
           std::to_string(address >> 8 & 0xFF) + "." + std::to_string(address & 0xFF);
}

bool ReadScanTarget(const std::string& text, ScanTarget* named, std::string* error) {
    *named = ScanTarget();
    named->Text = text;
    if (text.rfind("serial:", 0) == 0) {
        named->Serial = true;
        if (ReadLinkText(text, &named->Link) == LinkTextError::NoDevice) {
            *error = "'" + text + "': serial: needs the device, as in serial:/dev/ttyUSB0";
            return false;
        }
        return true;
    }
    const size_t colon = text.find(':');
    const std::string host = text.substr(0, colon);
    // Without a colon the port is the default of a fresh LinkTarget; with nothing after the colon
    // it is empty and ReadPort refuses it.
    named->PortText = colon != std::string::npos ? text.substr(colon + 1) : LinkTarget().PortText;
    if (host.empty()) {
        *error = "'" + text + "': the address is missing";
        return false;
    }
    if (!ReadPort(text, &named->PortText, error)) {
        return false;
    }
    if (host.find_first_of("/-") != std::string::npos) {
        return ReadRange(text, host, named, error);
    }
    named->Count = 1;
    return ReadBaseAddress(text, host, &named->First, error);
}

// Targets are appended as lines are read, so on false those from the lines before the bad one are
// already in `targets`.
bool ReadScanTargetFile(const std::string& text, std::vector<ScanTarget>* targets, std::string* error) {
    size_t start = 0;
    int line = 0;
    // A byte-order mark before the first line is no part of it.
    if (text.rfind("\xEF\xBB\xBF", 0) == 0) {
        start = 3;
    }
    while (start < text.size()) {
        ++line;
        size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        std::string content = text.substr(start, end - start);
        start = end + 1;
        // A # counts anywhere in the line, even inside a device name. Without one, find gives npos
        // and substr keeps the whole line.
        content = content.substr(0, content.find('#'));
        const size_t first = content.find_first_not_of(" \t\r");
        if (first == std::string::npos) {
            continue;
        }
        const size_t last = content.find_last_not_of(" \t\r");
        content = content.substr(first, last - first + 1);
        if (content.find_first_of(" \t") != std::string::npos) {
            *error = "line " + std::to_string(line) + ": one target a line, not '" + content + "'";
            return false;
        }
        ScanTarget named;
        std::string reason;
        if (!ReadScanTarget(content, &named, &reason)) {
            *error = "line " + std::to_string(line) + ": " + reason;
            return false;
        }
        targets->push_back(named);
    }
    return true;
}

bool CheckScanTargets(const std::vector<ScanTarget>& namedTargets, std::string* error) {
    uint64_t addresses = 0;
    for (size_t i = 0; i < namedTargets.size(); ++i) {
        const ScanTarget& a = namedTargets[i];
        if (a.Serial) {
            continue;
        }
        addresses += a.Count;
        for (size_t j = 0; j < i; ++j) {
            const ScanTarget& b = namedTargets[j];
            const bool samePort = a.PortText == b.PortText;
            const uint64_t aEnd = uint64_t{a.First} + a.Count;
            const uint64_t bEnd = uint64_t{b.First} + b.Count;
            if (!b.Serial && samePort && a.First < bEnd && b.First < aEnd) {
                *error = "'" + b.Text + "' and '" + a.Text + "' name the same address";
                return false;
            }
        }
    }
    // Exactly 65536 pass: a whole /16 counts 65534, which leaves room for two more addresses.
    if (addresses > ScanMostAddresses) {
        *error = "the targets name " + std::to_string(addresses) + " addresses; a scan takes at most " +
                 std::to_string(ScanMostAddresses);
        return false;
    }
    return true;
}

ScanProbeSequence::ScanProbeSequence(std::vector<ScanProbe> serial, std::vector<ScanTarget> namedTargets)
    : serial_(std::move(serial)), targets_(std::move(namedTargets)) {
    total_ = serial_.size();
    for (const ScanTarget& named : targets_) {
        total_ += named.Serial ? 1 : named.Count;
    }
}

bool ScanProbeSequence::Next(ScanProbe* probe) {
    if (next_ < serial_.size()) {
        *probe = serial_[next_];
        // While serial links last, next_ is both the position in serial_ and the index. Afterwards
        // it goes on counting, so with two serial links the first named target's probe has index
        // 2.
        probe->Index = next_++;
        probe->Target = SIZE_MAX;
        return true;
    }
    while (target_ < targets_.size()) {
        const ScanTarget& named = targets_[target_];
        const uint32_t count = named.Serial ? 1 : named.Count;
        // A used-up target moves the walk on. Past the last one target_ stays at the end, so
        // further calls keep returning false, which lets several scan workers each find the end.
        if (offset_ >= count) {
            ++target_;
            offset_ = 0;
            continue;
        }
        *probe = ScanProbe();
        probe->Index = next_++;
        probe->Target = target_;
        probe->FromRange = named.Range;
        if (named.Serial) {
            probe->Link = named.Link;
            probe->LinkText = named.Text.substr(std::char_traits<char>::length("serial:"));
        } else {
            const std::string host = AddressText(named.First + offset_);
            probe->Link = AdapterTarget(host, named.PortText);
            probe->LinkText = host + ":" + named.PortText;
        }
        ++offset_;
        return true;
    }
    return false;
}

}  // namespace ondravel
