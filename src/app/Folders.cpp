/*
 * Picks the data folder by the system's version code and makes it where needed.
 */
#include "app/Folders.h"

#include "app/AppGlobals.h"
#include "app/VersionCode.h"

namespace {

constexpr int FirstCommonDataCode = 6;

}  // namespace

// Reads the folder globals at each call, so they must be set beforehand.
std::string DataFolderFor(int versionCode) {
    if (versionCode >= FirstCommonDataCode) {
        return CommonDataFolder + PathSeparator + "Tavimo" + PathSeparator;
    }
    return ProgramFolder;
}

std::string DataFolder() {
    return DataFolderFor(GetWindowsVersionCode());
}

bool EnsureDataFolder() {
    if (GetWindowsVersionCode() < FirstCommonDataCode) {
        return true;  // the program's own folder
    }
    return MakeSharedFolder(DataFolder());
}

// Gives npos when there is no separator, which ReplaceTemplate tests before cutting.
size_t LastSeparator(const std::string& path) {
    return path.find_last_of(PathSeparators);
}
