// The facts of folders and files on Windows: attributes and link count from the opened name, the owner
// from its security descriptor, compared with the system's, the administrators' and the running user's
// security identifiers.

#include <windows.h>

// After windows.h, which declares what it needs.
#include <aclapi.h>

#include <vector>

#include "base/FolderTrust_win32.h"
#include "base/TextUtf16_win32.h"

namespace ondravel {

namespace {

// The security identifier of the user the process runs as (its token's user), or empty.
std::vector<BYTE> CurrentUserSid() {
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) {
        return {};
    }
    DWORD size = 0;
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::vector<BYTE> buffer(size);
    std::vector<BYTE> sid;
    if (size > 0 && GetTokenInformation(token, TokenUser, buffer.data(), size, &size)) {
        const PSID user = reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid;
        const BYTE* first = static_cast<const BYTE*>(user);
        sid.assign(first, first + GetLengthSid(user));
    }
    CloseHandle(token);
    return sid;
}

}  // namespace

FolderOwner OwnerOfSid(void* sid) {
    if (sid == nullptr || !IsValidSid(sid)) {
        return FolderOwner::Unknown;
    }
    if (IsWellKnownSid(sid, WinLocalSystemSid)) {
        return FolderOwner::System;
    }
    if (IsWellKnownSid(sid, WinBuiltinAdministratorsSid)) {
        return FolderOwner::Administrators;
    }
    std::vector<BYTE> user = CurrentUserSid();
    return !user.empty() && EqualSid(sid, user.data()) ? FolderOwner::CurrentUser : FolderOwner::Other;
}

FolderFacts ReadFolderFacts(const std::string& folder) {
    FolderFacts facts;
    // FILE_FLAG_OPEN_REPARSE_POINT: a junction or link under the name is looked at itself.
    const HANDLE handle =
        CreateFileW(Wide(folder).c_str(), READ_CONTROL | FILE_READ_ATTRIBUTES,
                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                    FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        return facts;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (GetFileInformationByHandle(handle, &info)) {
        facts.folder = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        facts.reparsePoint = (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    }
    PSID owner = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (GetSecurityInfo(handle, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr, nullptr, nullptr,
                        &descriptor) == ERROR_SUCCESS) {
        facts.owner = OwnerOfSid(owner);
        LocalFree(descriptor);
    }
    CloseHandle(handle);
    return facts;
}

AppendTargetFacts ReadAppendTargetFacts(void* file) {
    AppendTargetFacts facts;
    facts.diskFile = GetFileType(file) == FILE_TYPE_DISK;
    BY_HANDLE_FILE_INFORMATION info{};
    if (GetFileInformationByHandle(file, &info)) {
        facts.folder = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        facts.reparsePoint = (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
        facts.links = info.nNumberOfLinks;
    }
    return facts;
}

}  // namespace ondravel
