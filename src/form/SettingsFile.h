#pragma once
// "config.bin": the 318-byte image of SettingsRecord in the data folder.

#include <cstdint>
#include <string>

namespace ondravel {

struct SettingsRecord {
    uint8_t Bytes[318];
};
static_assert(sizeof(SettingsRecord) == 318, "config.bin is 318 bytes");

// Offsets of the fields.
namespace SettingsOffset {
constexpr int SerialPort = 0;
constexpr int Baudrate = 1;
constexpr int CheckData = 2;
constexpr int CheckEvent = 3;
constexpr int CheckConfig = 4;
constexpr int CheckDataVorne = 5;
constexpr int CheckMemoryVorne = 6;
constexpr int Flags = 7;
constexpr int IpAddress = 8;    // 32 bytes
constexpr int IpPort = 40;      // 12 bytes
constexpr int BaseName = 52;    // 250 bytes
constexpr int OtherPort = 302;  // 16 bytes
}  // namespace SettingsOffset

// The process-wide record: all zero at start, changed by LoadSettings and by the dialog's close.
extern SettingsRecord Settings;

std::string SettingsPath();

// 1 complete record read, -1 file cannot be opened, -2 not 318 bytes.
int LoadSettings();
// 1 written, -1 cannot be opened for writing, -2 write incomplete. Writes a temporary file in the same
// folder and renames it over "config.bin", so a failed write never empties the previous settings.
int SaveSettings();

// Bounded copy of a text into a field (rest zero; no terminator when the text fills the field).
void PutSettingsText(SettingsRecord& record, int offset, int width, const std::string& text);
// The field's text up to the first zero byte, never beyond the width.
std::string GetSettingsText(const SettingsRecord& record, int offset, int width);
// Offset 7: bit 0 for the serial link, bit 1 for the KAZUR family; bits 2..7 keep what they held.
void PutSettingsFlags(SettingsRecord& record, bool serialLink, bool kazurFamily);

// The same on the process-wide record.
void PutSettingsText(int offset, int width, const std::string& text);
std::string GetSettingsText(int offset, int width);
void PutSettingsFlags(bool serialLink, bool kazurFamily);

}  // namespace ondravel
