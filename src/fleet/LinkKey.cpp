/*
 * Reduces the spellings of one serial device or one adapter address to a single text for
 * comparison. LinkKey picks the branch by `serial`: DeviceKey normalizes the path or name that
 * ResolveSerialPort gives, AdapterKey the address and port, part by part through NumberKey. No
 * error is reported here; what cannot be normalized goes into the key as written.
 */
#include "fleet/LinkKey.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "app/PathText.h"
#include "link/PortNames.h"

namespace ondravel {

namespace {

std::string DeviceKey(const DownloadChoices& choices, const std::string& typed) {
    std::string device;
    std::string traceLine;
    if (!ResolveSerialPort(choices.SerialIndex, choices.OtherPortText, &device, &traceLine) ||
        device.empty()) {
        return typed;
    }
    if (device[0] == '/') {
        std::error_code error;
        const std::filesystem::path resolved = std::filesystem::weakly_canonical(PathFromText(device), error);
        // A path that cannot be resolved still gives a key, the device text itself.
        return error ? device : TextOfPath(resolved);
    }
    // "\\.\COM12" and "com12" both become "com12".
    std::string key = device.rfind("\\\\.\\", 0) == 0 ? device.substr(4) : device;
    std::transform(key.begin(), key.end(), key.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return key;
}

// "007" and "7" are one number; a text that is no number stays as it is.
std::string NumberKey(const std::string& text) {
    // With at most nine digits std::stol cannot overflow, even where long has 32 bits.
    const bool digits =
        !text.empty() && text.size() <= 9 && text.find_first_not_of("0123456789") == std::string::npos;
    return digits ? std::to_string(std::stol(text)) : text;
}

std::string AdapterKey(const DownloadChoices& choices) {
    std::string key = "adapter ";
    const std::string& address = choices.IpAddressText;
    size_t start = 0;
    while (start <= address.size()) {
        size_t dot = address.find('.', start);
        dot = dot == std::string::npos ? address.size() : dot;
        key += NumberKey(address.substr(start, dot - start)) + (dot < address.size() ? "." : "");
        start = dot + 1;
    }
    return key + ":" + NumberKey(choices.PortText);
}

}  // namespace

std::string LinkKey(bool serial, const DownloadChoices& choices, const std::string& typed) {
    return serial ? DeviceKey(choices, typed) : AdapterKey(choices);
}

}  // namespace ondravel
