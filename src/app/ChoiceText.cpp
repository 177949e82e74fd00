#include "app/ChoiceText.h"

namespace {

constexpr int ListedPorts = 8;  // COM1..COM8: the port list's first entries

}  // namespace

long ComPortNumber(const std::string& device) {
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
    return number;
}

void ApplySerialDevice(const std::string& device, DownloadChoices* choices) {
    const long number = ComPortNumber(device);
    if (number >= 1 && number <= ListedPorts) {
        choices->SerialIndex = static_cast<int>(number - 1);
        return;
    }
    choices->SerialIndex = ListedPorts;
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
        start = comma + 1;
    }
    return words;
}

bool ApplyRecords(const std::string& list, bool kazur, DownloadChoices* choices, std::string* error) {
    choices->Event = choices->Data = choices->Config = false;
    choices->HistoryVorne = choices->MemoryVorne = false;
    for (const std::string& word : SplitList(list)) {
        bool* box = nullptr;
        if (kazur) {
            box = word == "events"   ? &choices->Event
                  : word == "data"   ? &choices->Data
                  : word == "config" ? &choices->Config
                                     : nullptr;
        } else {
            box = word == "history"  ? &choices->HistoryVorne
                  : word == "memory" ? &choices->MemoryVorne
                                     : nullptr;
        }
        if (box == nullptr) {
            *error = "unknown record kind '" + word + "' (" +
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
