#include "download/FileNaming.h"

#include <cstdio>
#include <cstring>

#include "base/AppGlobals.h"
#include "base/Folders.h"
#include "base/VersionCode.h"

namespace ondravel {

const char* const KazurTemplate = "(SN)_[date]_[time]";
const char* const VorneTemplate = "(QTV)_[date]_[time]";

namespace {

constexpr int FirstCommonDataCode = 6;
constexpr size_t BaseNameCapacity = 256;  // 255 characters and the terminator
constexpr size_t OutputNameCapacity = 200;
constexpr size_t LongestExtension = 4;
constexpr int SerialOffset = 7;
constexpr int SerialMaxLength = static_cast<int>(LongestSerial);

// Characters a serial number may not bring into a file name, on every system so that both give the
// same names: separators would move the file elsewhere; on Windows ':' would send it into a stream of
// another file and the others make a name that cannot be opened.
const char* const UnsafeInName = "/\\:*?\"<>|";

// The serial number as it may stand in a file name: separators, the characters Windows forbids in a
// name and control bytes become '_', and a name of dots alone would be "." or "..".
std::string SafeSerial(const uint8_t* ident) {
    std::string serial;
    for (int i = 0; i < SerialMaxLength && ident[SerialOffset + i] != 0; ++i) {
        const uint8_t c = ident[SerialOffset + i];
        const bool unsafe = c < 0x20 || c == 0x7F || std::strchr(UnsafeInName, c) != nullptr;
        serial += unsafe ? '_' : static_cast<char>(c);
    }
    if (!serial.empty() && serial.find_first_not_of('.') == std::string::npos) {
        serial.assign(serial.size(), '_');
    }
    return serial;
}

// Where the file name of `name` begins: after its last separator, or at 0.
size_t FileNameStart(const std::string& name) {
    const size_t separator = LastSeparator(name);
    return separator == std::string::npos ? 0 : separator + 1;
}

}  // namespace

namespace {

// Where the files go when the data folder is refused: the user's own documents, never a folder another
// user may have made or linked elsewhere.
std::string RefusedDataFolderStandIn() {
    const std::string documents = UserDocumentsFolder();
    return documents.empty() ? std::string() : documents + PathSeparator;
}

}  // namespace

std::string DefaultBaseName() {
    if (GetWindowsVersionCode() >= FirstCommonDataCode) {
        if (ReadDataFolderState() == DataFolderState::Refused) {
            return RefusedDataFolderStandIn() + KazurTemplate;
        }
        // The data folder's path, with the platform's own separators.
        return DataFolder() + KazurTemplate;
    }
    return ProgramFolder + KazurTemplate;
}

std::string FileDialogFolder() {
    if (GetWindowsVersionCode() >= FirstCommonDataCode && ReadDataFolderState() == DataFolderState::Refused) {
        return UserDocumentsFolder();
    }
    return GetWindowsVersionCode() >= FirstCommonDataCode ? CommonDataFolder : ProgramFolder;
}

std::string ReplaceTemplate(const std::string& text, const FamilyFiles& files) {
    const size_t slash = LastSeparator(text);
    if (slash == std::string::npos) {
        return text;
    }
    return text.substr(0, slash + 1) + files.Template;
}

std::string StampBaseName(const std::string& text, const std::tm& now) {
    char stamp[64];
    std::snprintf(stamp, sizeof stamp, "%02u%02u%02u_%02uh%02um%02u",
                  static_cast<unsigned>(now.tm_year - 100), static_cast<unsigned>(now.tm_mon + 1),
                  static_cast<unsigned>(now.tm_mday), static_cast<unsigned>(now.tm_hour),
                  static_cast<unsigned>(now.tm_min), static_cast<unsigned>(now.tm_sec));
    // Only the file name's "[" counts: a folder such as "report [2024]" is kept as chosen.
    const size_t bracket = text.find('[', FileNameStart(text));
    std::string stamped =
        bracket != std::string::npos ? text.substr(0, bracket) + stamp : text + "__" + stamp;
    if (stamped.size() > BaseNameCapacity - 1) {
        stamped.resize(BaseNameCapacity - 1);
    }
    return stamped;
}

MarkedName SplitAtMarker(const std::string& name) {
    // The markers are looked for in the file name only: a folder such as "Program Files (x86)" or
    // "jan_k" is kept as chosen.
    const size_t start = FileNameStart(name);
    const size_t open = name.find('(', start);
    if (open != std::string::npos) {
        const size_t close = name.find(')', open + 1);
        return {name.substr(0, open), name.substr(close != std::string::npos ? close + 1 : open + 1)};
    }
    const size_t underscore = name.find('_', start);
    if (underscore != std::string::npos) {
        return {name.substr(0, underscore), name.substr(underscore + 1)};
    }
    return {name, std::string()};  // no marker: the serial number follows the name
}

void ComposeFileName(char* baseName, const uint8_t* ident, const FamilyFiles& files) {
    const MarkedName marked = SplitAtMarker(std::string(baseName, strnlen(baseName, BaseNameCapacity - 1)));
    std::string composed =
        marked.Prefix + (files.SerialInName ? SafeSerial(ident) : std::string("QTV")) + marked.Rest;
    if (composed.size() > BaseNameCapacity - 1) {
        composed.resize(BaseNameCapacity - 1);
    }
    std::memcpy(baseName, composed.c_str(), composed.size() + 1);
}

bool BaseNameFits(const char* baseName, const FamilyFiles& files) {
    if (std::strlen(baseName) > BaseNameCapacity - 1) {
        return false;
    }
    uint8_t ident[SerialOffset + SerialMaxLength + 1] = {};
    std::memset(ident + SerialOffset, 'S', SerialMaxLength);
    char composed[BaseNameCapacity] = {};
    std::strncpy(composed, baseName, BaseNameCapacity - 1);
    ComposeFileName(composed, ident, files);
    return std::strlen(composed) + LongestExtension <= OutputNameCapacity - 1;
}

}  // namespace ondravel
