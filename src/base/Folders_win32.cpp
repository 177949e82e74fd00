// Folders on Windows: the program's own folder, the shell's common application data folder, and the
// data folder made so that every user may add to it.

#include <shlobj.h>
#include <windows.h>

#include <cstdlib>
#include <string>

#include "base/AppGlobals.h"
#include "base/FolderTrust_win32.h"
#include "base/Folders.h"
#include "base/SharedAccess_win32.h"
#include "base/TextUtf16_win32.h"

namespace ondravel {

const char PathSeparator = '\\';
const char* const PathSeparators = "\\/";

namespace {

// The longest name the system gives, in UTF-16 units.
constexpr DWORD LongestPath = 32768;

}  // namespace

void InitProgramFolder() {
    std::wstring path(LongestPath, L'\0');
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), LongestPath);
    if (length == 0 || length >= LongestPath) {
        ProgramFolder.clear();  // failed, or cut short: no folder rather than a wrong one
        return;
    }
    path.resize(length);
    // Drive and directory, ending with the separator.
    const std::string exe = Utf8(path);
    const size_t separator = exe.find_last_of(PathSeparators);
    ProgramFolder = separator == std::string::npos ? std::string() : exe.substr(0, separator + 1);
}

void InitCommonDataFolder() {
    const wchar_t* value = _wgetenv(L"ONDRAVEL_COMMON_DATA");
    if (value != nullptr && *value != L'\0') {
        CommonDataFolder = Utf8(value);
        return;
    }
    wchar_t folder[MAX_PATH + 1] = {};
    // The folder's current place, not its default: an administrator may have moved it.
    if (SHGetFolderPathW(nullptr, CSIDL_COMMON_APPDATA, nullptr, SHGFP_TYPE_CURRENT, folder) == S_OK) {
        CommonDataFolder = Utf8(folder);
    } else {
        CommonDataFolder.clear();
    }
}

// A folder that was there already may have been made by another user (as a junction to elsewhere, or
// with an access list of their own): it is used only when IsTrustedDataFolder holds, and otherwise
// treated as a folder that cannot be made.
bool MakeSharedFolder(const std::string& folder) {
    SharedAccess access(SharedObject::Folder);
    if (CreateDirectoryW(Wide(folder).c_str(), access.Attributes())) {
        return true;
    }
    return GetLastError() == ERROR_ALREADY_EXISTS && IsTrustedDataFolder(ReadFolderFacts(folder));
}

DataFolderState SharedFolderState(const std::string& folder) {
    // Asked without its closing separator: with one, a file standing in the folder's place reads as
    // missing rather than as the file it is.
    std::string name = folder;
    while (name.size() > 3 && (name.back() == '\\' || name.back() == '/')) {
        name.pop_back();
    }
    if (GetFileAttributesW(Wide(name).c_str()) == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = GetLastError();
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? DataFolderState::Missing
                                                                              : DataFolderState::Refused;
    }
    return IsTrustedDataFolder(ReadFolderFacts(name)) ? DataFolderState::Usable : DataFolderState::Refused;
}

std::string UserDocumentsFolder() {
    wchar_t folder[MAX_PATH + 1] = {};
    if (SHGetFolderPathW(nullptr, CSIDL_PERSONAL, nullptr, SHGFP_TYPE_CURRENT, folder) != S_OK) {
        return std::string();
    }
    return Utf8(folder);
}

void CreateSharedFileIfMissing(const std::string& path) {
    // The settings file: every user may read it and write over it.
    SharedAccess access(SharedObject::RewrittenFile);
    // CREATE_NEW: an existing file keeps its contents and its access.
    const HANDLE file = CreateFileW(Wide(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    access.Attributes(), CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
        CloseHandle(file);
    }
}

}  // namespace ondravel
