#include "base/Folders.h"

#include "base/AppGlobals.h"
#include "base/VersionCode.h"

namespace ondravel {

namespace {

constexpr int FirstCommonDataCode = 6;

}  // namespace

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

DataFolderState ReadDataFolderState() {
    if (GetWindowsVersionCode() < FirstCommonDataCode) {
        return DataFolderState::Usable;  // the program's own folder
    }
    return SharedFolderState(DataFolder());
}

std::string DataFolderRefusedText(const std::string& folder) {
    return "The data folder " + folder +
           " is not used: another user made it, or it is a link. Settings are not kept and no trace is "
           "written. An administrator can remove it, or install the Ondravel package, which makes it for "
           "every user.";
}

size_t LastSeparator(const std::string& path) {
    return path.find_last_of(PathSeparators);
}

}  // namespace ondravel
