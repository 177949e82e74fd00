#include "form/SettingsFile.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "base/FileSystem.h"
#include "base/Folders.h"
#include "base/PathText.h"

namespace ondravel {

SettingsRecord Settings = {};

namespace {

constexpr const char* SettingsFileName = "config.bin";

constexpr uint8_t SerialLinkBit = 0x01;
constexpr uint8_t KazurFamilyBit = 0x02;

}  // namespace

std::string SettingsPath() {
    return DataFolder() + SettingsFileName;
}

int LoadSettings() {
    std::FILE* file = OpenFile(SettingsPath(), "rb");
    if (file == nullptr) {
        return -1;
    }
    // Read into a scratch record: a short file leaves the record as it was (all zero at start).
    SettingsRecord read = {};
    const size_t items = std::fread(read.Bytes, sizeof read.Bytes, 1, file);
    std::fclose(file);
    if (items != 1) {
        return -2;
    }
    Settings = read;
    return 1;
}

int SaveSettings() {
    // The folder is made for every user when missing; when it cannot be made the open below fails.
    EnsureDataFolder();
    const std::string path = SettingsPath();

    // The record goes to a new file that replaces "config.bin" only once it is complete, so a failed
    // write never empties the settings of the previous run.
    const int result = ReplaceFile(path, Settings.Bytes, sizeof Settings.Bytes);
    return result == 0 ? 1 : result;
}

void PutSettingsText(SettingsRecord& record, int offset, int width, const std::string& text) {
    uint8_t* field = record.Bytes + offset;
    std::memset(field, 0, static_cast<size_t>(width));
    std::memcpy(field, text.data(), std::min(text.size(), static_cast<size_t>(width)));
}

std::string GetSettingsText(const SettingsRecord& record, int offset, int width) {
    const char* field = reinterpret_cast<const char*>(record.Bytes + offset);
    const void* end = std::memchr(field, '\0', static_cast<size_t>(width));
    const size_t length = end != nullptr ? static_cast<size_t>(static_cast<const char*>(end) - field)
                                         : static_cast<size_t>(width);
    return std::string(field, length);
}

void PutSettingsFlags(SettingsRecord& record, bool serialLink, bool kazurFamily) {
    uint8_t& flags = record.Bytes[SettingsOffset::Flags];
    flags = static_cast<uint8_t>(serialLink ? (flags | SerialLinkBit) : (flags & ~SerialLinkBit));
    flags = static_cast<uint8_t>(kazurFamily ? (flags | KazurFamilyBit) : (flags & ~KazurFamilyBit));
}

void PutSettingsText(int offset, int width, const std::string& text) {
    PutSettingsText(Settings, offset, width, text);
}

std::string GetSettingsText(int offset, int width) {
    return GetSettingsText(Settings, offset, width);
}

void PutSettingsFlags(bool serialLink, bool kazurFamily) {
    PutSettingsFlags(Settings, serialLink, kazurFamily);
}

}  // namespace ondravel
