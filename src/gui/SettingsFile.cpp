#include "gui/SettingsFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "app/Folders.h"

SettingsRecord Settings = {};

namespace {

constexpr const char* SettingsFileName = "config.bin";

// Every user of the machine shares the one settings file, whatever our umask.
constexpr mode_t SharedFileMode = 0666;

constexpr uint8_t SerialLinkBit = 0x01;
constexpr uint8_t KazurFamilyBit = 0x02;

bool WriteAll(int fd, const uint8_t* data, size_t size) {
    size_t done = 0;
    while (done < size) {
        const ssize_t n = write(fd, data + done, size - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

// Makes a new, exclusive temporary file beside `path`; its name goes to `tempPath`. -1 on failure.
int CreateTempBeside(const std::string& path, std::string* tempPath) {
    std::string pattern = path + ".XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = mkstemp(name.data());
    if (fd >= 0) {
        *tempPath = name.data();
    }
    return fd;
}

}  // namespace

std::string SettingsPath() {
    return DataFolder() + SettingsFileName;
}

int LoadSettings() {
    std::FILE* file = std::fopen(SettingsPath().c_str(), "rb");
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
    // write never empties the settings of the previous run. A link planted under the name is replaced,
    // never followed.
    std::string tempPath;
    const int fd = CreateTempBeside(path, &tempPath);
    if (fd < 0) {
        return -1;
    }
    bool written = fchmod(fd, SharedFileMode) == 0 && WriteAll(fd, Settings.Bytes, sizeof Settings.Bytes) &&
                   fsync(fd) == 0;
    written = close(fd) == 0 && written;
    if (!written || std::rename(tempPath.c_str(), path.c_str()) != 0) {
        unlink(tempPath.c_str());
        return -2;
    }
    return 1;
}

void PutSettingsText(int offset, int width, const std::string& text) {
    uint8_t* field = Settings.Bytes + offset;
    std::memset(field, 0, static_cast<size_t>(width));
    std::memcpy(field, text.data(), std::min(text.size(), static_cast<size_t>(width)));
}

std::string GetSettingsText(int offset, int width) {
    const char* field = reinterpret_cast<const char*>(Settings.Bytes + offset);
    const void* end = std::memchr(field, '\0', static_cast<size_t>(width));
    const size_t length = end != nullptr ? static_cast<size_t>(static_cast<const char*>(end) - field)
                                         : static_cast<size_t>(width);
    return std::string(field, length);
}

void PutSettingsFlags(bool serialLink, bool kazurFamily) {
    uint8_t& flags = Settings.Bytes[SettingsOffset::Flags];
    flags = static_cast<uint8_t>(serialLink ? (flags | SerialLinkBit) : (flags & ~SerialLinkBit));
    flags = static_cast<uint8_t>(kazurFamily ? (flags | KazurFamilyBit) : (flags & ~KazurFamilyBit));
}
