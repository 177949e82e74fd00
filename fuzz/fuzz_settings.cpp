// LoadSettings on an arbitrary "config.bin": the first 318 bytes of a file that has them become the
// settings record (bytes after them are not looked at); a shorter file leaves the record as it was. The text
// fields are then read as the dialog reads them.
//
// Input: the file's bytes.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/AppGlobals.h"
#include "base/Folders.h"
#include "form/SettingsFile.h"
#include "support/ScratchFolder.h"

using namespace ondravel;

namespace {

void WriteSettingsFile(const uint8_t* data, size_t size) {
    std::FILE* file = std::fopen(SettingsPath().c_str(), "wb");
    if (file == nullptr) {
        std::abort();
    }
    if (size > 0 && std::fwrite(data, 1, size, file) != size) {
        std::abort();
    }
    std::fclose(file);
}

void ReadFields() {
    const struct {
        int offset;
        int width;
    } fields[] = {{SettingsOffset::IpAddress, 32},
                  {SettingsOffset::IpPort, 12},
                  {SettingsOffset::BaseName, 250},
                  {SettingsOffset::OtherPort, 16}};
    for (const auto& field : fields) {
        if (GetSettingsText(field.offset, field.width).size() > static_cast<size_t>(field.width)) {
            std::abort();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CommonDataFolder = EmptyScratchFolder();
    if (!EnsureDataFolder()) {
        std::abort();
    }
    const SettingsRecord before = Settings;
    WriteSettingsFile(data, size);
    const int result = LoadSettings();
    if (size >= sizeof Settings.Bytes) {
        if (result != 1 || std::memcmp(Settings.Bytes, data, sizeof Settings.Bytes) != 0) {
            std::abort();
        }
    } else if (result != -2 || std::memcmp(Settings.Bytes, before.Bytes, sizeof before.Bytes) != 0) {
        std::abort();
    }
    ReadFields();
    return 0;
}
