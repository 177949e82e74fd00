#include "app/FileNaming.h"

#include <cstdio>
#include <cstring>

#include "app/AppGlobals.h"
#include "app/DownloadUi.h"
#include "app/FileSystem.h"
#include "app/Folders.h"
#include "app/Format.h"
#include "app/VersionCode.h"

namespace ondravel {

const char* const KazurTemplate = "(SN)_[date]_[time]";
const char* const VorneTemplate = "(QTV)_[date]_[time]";

namespace {

constexpr int FirstCommonDataCode = 6;
constexpr size_t BaseNameCapacity = 256;  // 255 characters and the terminator
constexpr size_t OutputNameCapacity = 200;
constexpr size_t LongestExtension = 4;
constexpr int SerialOffset = 7;
constexpr int SerialMaxLength = 15;
constexpr const char* ReplaceQuestion = "%s: File already exist! Do you want replace it?";

const char* const KazurExtensions[] = {".khd", ".khe", ".kcf"};
const char* const VorneExtensions[] = {".his", ".ram"};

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

std::string ReplaceTemplate(const std::string& text, bool kazur) {
    const size_t slash = LastSeparator(text);
    if (slash == std::string::npos) {
        return text;
    }
    return text.substr(0, slash + 1) + (kazur ? KazurTemplate : VorneTemplate);
}

bool ConfirmReplaceExisting(const std::string& text, bool kazur, DownloadUi& ui) {
    const char* const* extensions = kazur ? KazurExtensions : VorneExtensions;
    const int count = kazur ? 3 : 2;
    for (int i = 0; i < count; ++i) {
        const std::string path = text + extensions[i];
        if (IsExistingFile(path) &&
            !ui.AskYesNo(Format(ReplaceQuestion, path.c_str()).c_str(), DownloadCaption)) {
            return false;
        }
    }
    return true;
}

std::string StampBaseName(const std::string& text, const std::tm& now) {
    char stamp[64];
    std::snprintf(stamp, sizeof stamp, "%02u%02u%02u_%02uh%02um%02u",
                  static_cast<unsigned>(now.tm_year - 100), static_cast<unsigned>(now.tm_mon + 1),
                  static_cast<unsigned>(now.tm_mday), static_cast<unsigned>(now.tm_hour),
                  static_cast<unsigned>(now.tm_min), static_cast<unsigned>(now.tm_sec));
    const size_t bracket = text.find('[');
    std::string stamped =
        bracket != std::string::npos ? text.substr(0, bracket) + stamp : text + "__" + stamp;
    if (stamped.size() > BaseNameCapacity - 1) {
        stamped.resize(BaseNameCapacity - 1);
    }
    return stamped;
}

void ComposeFileName(char* baseName, const uint8_t* ident, bool useSerial) {
    const std::string name(baseName, strnlen(baseName, BaseNameCapacity - 1));
    const std::string replacement = useSerial ? SafeSerial(ident) : "QTV";
    std::string prefix;
    std::string rest;
    const size_t open = name.find('(');
    const size_t underscore = name.find('_');
    if (open != std::string::npos) {
        prefix = name.substr(0, open);
        const size_t close = name.find(')', open + 1);
        rest = name.substr(close != std::string::npos ? close + 1 : open + 1);
    } else if (underscore != std::string::npos) {
        prefix = name.substr(0, underscore);
        rest = name.substr(underscore + 1);
    } else {
        prefix = name;  // no marker: the serial number follows the name
    }
    std::string composed = prefix + replacement + rest;
    if (composed.size() > BaseNameCapacity - 1) {
        composed.resize(BaseNameCapacity - 1);
    }
    std::memcpy(baseName, composed.c_str(), composed.size() + 1);
}

bool BaseNameFits(const char* baseName, bool useSerial) {
    if (std::strlen(baseName) > BaseNameCapacity - 1) {
        return false;
    }
    uint8_t ident[SerialOffset + SerialMaxLength + 1] = {};
    std::memset(ident + SerialOffset, 'S', SerialMaxLength);
    char composed[BaseNameCapacity] = {};
    std::strncpy(composed, baseName, BaseNameCapacity - 1);
    ComposeFileName(composed, ident, useSerial);
    return std::strlen(composed) + LongestExtension <= OutputNameCapacity - 1;
}

}  // namespace ondravel
