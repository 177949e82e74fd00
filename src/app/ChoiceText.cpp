/*
 * Turns typed text for serial ports, record lists and adapter addresses into download choices, or
 * into a refusal message. Port names go through ComPortNumber, whose result decides whether
 * ApplySerialDevice picks a list entry or the free text. Record lists are split by SplitList and
 * matched against one family's words. For addresses, the leading-zero test and its message share
 * one splitter, while IsDottedQuad scans the text itself. Nothing is kept between calls.
 */
#include "app/ChoiceText.h"

namespace ondravel {

namespace {

constexpr int ListedPorts = 8;  // COM1..COM8: the port list's first entries

}  // namespace

long ComPortNumber(const std::string& device) {
    // Twelve characters leave at most nine digits, so the number stays below 1,000,000,000 and
    // fits a 32-bit long.
    if (device.size() < 4 || device.size() > 12 || (device[0] != 'C' && device[0] != 'c') ||
        (device[1] != 'O' && device[1] != 'o') || (device[2] != 'M' && device[2] != 'm')) {
        return 0;
    }
    long number = 0;
    for (size_t i = 3; i < device.size(); ++i) {
        if (device[i] < '0' || device[i] > '9') {
            return 0;
        }
        number = number * 10 + (device[i] - '0');
    }
    // "COM007" gives 7; "COM0" gives 0, which callers cannot tell from a text that is no port
    // name.
    return number;
}

namespace {

// The dot-separated parts of an address, empty ones kept.
std::vector<std::string> AddressParts(const std::string& address) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t dot = address.find('.', start);
        // "1..2" gives "1", "" and "2", and an empty text gives one empty part.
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

bool LeadingZero(const std::string& part) {
    return part.size() > 1 && part[0] == '0' && (AllDigits(part) || part[1] == 'x' || part[1] == 'X');
}

}  // namespace

void ApplySerialDevice(const std::string& device, DownloadChoices* choices) {
    const long number = ComPortNumber(device);
    if (number >= 1 && number <= ListedPorts) {
        // The list counts from 0: COM3 selects entry 2.
        choices->SerialIndex = static_cast<int>(number - 1);
        return;
    }
    choices->SerialIndex = ListedPorts;
    // "com21" is stored as "21"; "COM0" and "/dev/ttyUSB0" stay as typed.
    choices->OtherPortText = number >= 1 ? std::to_string(number) : device;
}

std::vector<std::string> SplitList(const std::string& list) {
    std::vector<std::string> words;
    size_t start = 0;
    while (start <= list.size()) {
        size_t comma = list.find(',', start);
        if (comma == std::string::npos) {
            comma = list.size();
        }
        if (comma > start) {
            words.push_back(list.substr(start, comma - start));
        }
        // With no comma left, this moves start past the end of the list and so ends the loop.
        start = comma + 1;
    }
    return words;
}

bool ApplyRecords(const std::string& list, bool kazur, DownloadChoices* choices, std::string* error) {
    // The boxes of both families start ticked, so they are cleared before the list is read. After
    // a false return, the kinds named before the unknown word remain ticked.
    choices->Event = choices->Data = choices->Config = false;
    choices->DataVorne = choices->MemoryVorne = false;
    for (const std::string& word : SplitList(list)) {
        bool* box = nullptr;
        if (kazur) {
            box = word == "events"   ? &choices->Event
                  : word == "data"   ? &choices->Data
                  : word == "config" ? &choices->Config
                                     : nullptr;
        } else {
            box = word == "history"  ? &choices->DataVorne
                  : word == "memory" ? &choices->MemoryVorne
                                     : nullptr;
        }
        if (box == nullptr) {
            *error = "unknown record kind '" + ShownText(word) + "' (" +
                     (kazur ? "KAZUR: events, data, config" : "VORNE: history, memory") + ")";
            return false;
        }
        *box = true;
    }
    return true;
}

bool IsDottedQuad(const std::string& text) {
    int parts = 0;
    size_t i = 0;
    while (i <= text.size() && parts < 4) {
        size_t digits = 0;
        int value = 0;
        // Stopping after three digits keeps value at 999 or less; in "1234" the "4" is left over
        // and fails the test for a point. A part such as "010" passes here as 10, so leading zeros
        // need HasLeadingZeroPart.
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

bool HasLeadingZeroPart(const std::string& address) {
    for (const std::string& part : AddressParts(address)) {
        if (LeadingZero(part)) {
            return true;
        }
    }
    return false;
}

std::string LeadingZeroText(const std::string& address) {
    // The decimal reading, offered only when every part is decimal digits.
    std::string decimal;
    bool offer = true;
    for (const std::string& part : AddressParts(address)) {
        // One part that is not all digits, such as "0x7f", withdraws the suggestion for the whole
        // address.
        offer = offer && AllDigits(part);
        const size_t first = part.find_first_not_of('0');
        // "010" becomes "10", and a part of zeros alone becomes a single "0".
        decimal += (decimal.empty() ? "" : ".") + (first == std::string::npos ? "0" : part.substr(first));
    }
    return "Address " + address + ": a part begins with 0" +
           (offer ? " (write " + decimal + "; a leading zero would be read as octal)"
                  : " (a leading zero would not be read as decimal)");
}

std::string ShownText(const std::string& text, size_t limit) {
    if (text.size() <= limit) {
        return text;
    }
    // Cut before a byte that continues a UTF-8 character, so that no half character is shown.
    size_t cut = limit;
    // If a two-byte character fills bytes 39 and 40, a limit of 40 moves back to 39 and drops it
    // whole. Reading text[cut] is valid because the text is longer than the limit.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) {
        --cut;
    }
    return text.substr(0, cut) + "... (" + std::to_string(text.size()) + " characters)";
}

}  // namespace ondravel
