// File system questions and writes on Windows. Names that reach a device ("COM5", "\\.\COM12") are
// asked of the device namespace, since they are no files.

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <string>

// windows.h names ReplaceFileA "ReplaceFile"; ours is another function.
#undef ReplaceFile

#include "base/FileSystem.h"
#include "base/FolderTrust_win32.h"
#include "base/SharedAccess_win32.h"
#include "base/TextUtf16_win32.h"

namespace ondravel {

namespace {

const char* const DevicePrefix = "\\\\.\\";

DWORD Attributes(const std::string& path) {
    return GetFileAttributesW(Wide(path).c_str());
}

// The name of a device in the device namespace ("COM5" for both "COM5" and "\\.\COM5"), or empty when
// `path` is a file name.
std::string DeviceName(const std::string& path) {
    const std::string name = path.rfind(DevicePrefix, 0) == 0 ? path.substr(4) : path;
    if (name.empty() || name.find_first_of("\\/:.") != std::string::npos) {
        return std::string();
    }
    wchar_t target[512];
    // A reserved name such as COM5 is the device, wherever we are.
    return QueryDosDeviceW(Wide(name).c_str(), target, 512) != 0 ? name : std::string();
}

bool WriteAll(HANDLE file, const uint8_t* data, size_t size) {
    size_t done = 0;
    while (done < size) {
        const DWORD chunk = static_cast<DWORD>(size - done > 0x10000000 ? 0x10000000 : size - done);
        DWORD written = 0;
        if (!WriteFile(file, data + done, chunk, &written, nullptr) || written == 0) {
            return false;
        }
        done += written;
    }
    return true;
}

// Opens `path` for appending, creating it with `access` when missing. A reparse point (a symbolic link
// or a junction) under the name is opened itself, never followed, and then refused, as is anything but
// a plain file with one name (IsSafeAppendTarget): the data folder is shared by every user.
// The C library's error number nearest to a system error, so that a caller can say why with strerror.
int ErrnoOf(DWORD error) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_DRIVE:
        case ERROR_BAD_NETPATH:
        case ERROR_BAD_NET_NAME:
            return ENOENT;
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
        case ERROR_WRITE_PROTECT:
            return EACCES;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return ENOSPC;
        case ERROR_FILE_TOO_LARGE:
            return EFBIG;
        case ERROR_FILENAME_EXCED_RANGE:
            return ENAMETOOLONG;
        default:
            return EIO;
    }
}

// Sets errno from the thread's last system error (EPERM for a target refused here).
HANDLE OpenForAppending(const std::string& path, SECURITY_ATTRIBUTES* access) {
    const HANDLE file =
        CreateFileW(Wide(path).c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, access,
                    OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        errno = ErrnoOf(GetLastError());
    } else if (!IsSafeAppendTarget(ReadAppendTargetFacts(file))) {
        CloseHandle(file);
        errno = EPERM;
        return INVALID_HANDLE_VALUE;
    }
    return file;
}

// The folder part of `path` ("." for a bare name).
std::string FolderOf(const std::string& path) {
    const size_t separator = path.find_last_of("\\/");
    if (separator == std::string::npos) {
        return ".";
    }
    return separator == 0 || path[separator - 1] == ':' ? path.substr(0, separator + 1)
                                                        : path.substr(0, separator);
}

// A new file beside `path` that nobody else has: its name carries the process and a count. It gets the
// settings file's access, since it becomes that file.
HANDLE CreateTempBeside(const std::string& path, std::string* tempPath) {
    static unsigned counter = 0;
    SharedAccess access(SharedObject::RewrittenFile);
    for (int attempt = 0; attempt < 100; ++attempt) {
        char suffix[40];
        std::snprintf(suffix, sizeof(suffix), ".%lu-%u.tmp", GetCurrentProcessId(), ++counter);
        *tempPath = path + suffix;
        const HANDLE file = CreateFileW(Wide(*tempPath).c_str(), GENERIC_WRITE, 0, access.Attributes(),
                                        CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS) {
            return file;
        }
    }
    return INVALID_HANDLE_VALUE;
}

}  // namespace

bool IsExistingFile(const std::string& path) {
    if (!DeviceName(path).empty()) {
        return true;
    }
    const DWORD attributes = Attributes(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// Devices carry no permissions of the kind a user could be told to change; a file may be read-only.
bool IsReadWritable(const std::string& path) {
    if (!DeviceName(path).empty()) {
        return true;
    }
    const DWORD attributes = Attributes(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) == 0;
}

bool IsFolder(const std::string& path) {
    const DWORD attributes = Attributes(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// The folder's attributes and access lists do not tell it plainly: a file that deletes itself on closing
// is made there and gone again.
bool IsWritableFolder(const std::string& path) {
    const std::wstring probe =
        Wide(path) + L"\\.ondravel-" + std::to_wstring(GetCurrentProcessId()) + L".probe";
    const HANDLE file =
        CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                    FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return GetLastError() == ERROR_FILE_EXISTS;
    }
    CloseHandle(file);
    return true;
}

std::string CurrentFolder() {
    // Asked for its length first: a folder's name may be longer than MAX_PATH.
    const DWORD needed = GetCurrentDirectoryW(0, nullptr);
    if (needed == 0) {
        return ".";
    }
    std::wstring folder(needed, L'\0');
    const DWORD length = GetCurrentDirectoryW(needed, folder.data());
    if (length == 0 || length >= needed) {
        return ".";
    }
    folder.resize(length);
    std::string result = Utf8(folder);
    // A drive's root is reported with its separator ("C:\"); every other folder without one.
    if (result.size() > 3 && (result.back() == '\\' || result.back() == '/')) {
        result.pop_back();
    }
    return result;
}

bool AppendToFile(const std::string& path, const void* data, size_t size) {
    SharedAccess access(SharedObject::AppendedFile);
    const HANDLE file = OpenForAppending(path, access.Attributes());
    if (file == INVALID_HANDLE_VALUE) {
        return false;
    }
    const bool written = WriteAll(file, static_cast<const uint8_t*>(data), size);
    return CloseHandle(file) != 0 && written;
}

std::FILE* OpenForAppend(const std::string& path) {
    // Only a plain file on a disk with one name: a device name (CON, NUL, COM1), a link or a second name
    // of another file is refused.
    const HANDLE file = OpenForAppending(path, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return nullptr;
    }
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(file), _O_WRONLY | _O_APPEND | _O_BINARY);
    if (fd < 0) {
        CloseHandle(file);
        return nullptr;
    }
    std::FILE* stream = _fdopen(fd, "ab");
    if (stream == nullptr) {
        _close(fd);  // closes the handle too
    }
    return stream;
}

// Writes `size` bytes over the existing file `path` from its start, and cuts what lies beyond them. Only
// a plain file with one name is written (a link planted under the name is refused, not followed). The
// file is first made long enough, so the write itself needs no new room on the disk: a full disk leaves
// the file as it was.
bool RewriteInPlace(const std::string& path, const uint8_t* data, size_t size) {
    const HANDLE file =
        CreateFileW(Wide(path).c_str(), FILE_WRITE_DATA | FILE_READ_ATTRIBUTES | SYNCHRONIZE, FILE_SHARE_READ,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return false;
    }
    LARGE_INTEGER length{};
    LARGE_INTEGER wanted{};
    wanted.QuadPart = static_cast<LONGLONG>(size);
    LARGE_INTEGER start{};
    bool written = IsSafeAppendTarget(ReadAppendTargetFacts(file)) && GetFileSizeEx(file, &length) != 0;
    if (written && length.QuadPart < wanted.QuadPart) {
        written = SetFilePointerEx(file, wanted, nullptr, FILE_BEGIN) && SetEndOfFile(file);
    }
    written = written && SetFilePointerEx(file, start, nullptr, FILE_BEGIN) && WriteAll(file, data, size) &&
              SetEndOfFile(file) && FlushFileBuffers(file);
    return CloseHandle(file) != 0 && written;
}

int ReplaceFile(const std::string& path, const uint8_t* data, size_t size) {
    // Another user may have made the folder (a junction to elsewhere, an access list of their own).
    if (!IsTrustedDataFolder(ReadFolderFacts(FolderOf(path)))) {
        return -1;
    }
    std::string tempPath;
    const HANDLE file = CreateTempBeside(path, &tempPath);
    if (file == INVALID_HANDLE_VALUE) {
        return -1;
    }
    bool written = WriteAll(file, data, size) && FlushFileBuffers(file) != 0;
    written = CloseHandle(file) != 0 && written;
    if (!written) {
        DeleteFileW(Wide(tempPath).c_str());
        return -2;
    }
    // The rename replaces whatever has the name, a link included, without following it: the complete
    // new file takes the name in one step.
    if (MoveFileExW(Wide(tempPath).c_str(), Wide(path).c_str(),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        return 0;
    }
    // Refused (another user's file in the shared folder, which only its owner, the administrators and
    // the system may delete or replace; or a file held open by another program): its bytes are written
    // over instead, which every user may do. The complete copy written first has shown that the bytes
    // fit on the disk.
    const bool rewritten = RewriteInPlace(path, data, size);
    DeleteFileW(Wide(tempPath).c_str());
    return rewritten ? 0 : -2;
}

int SyncFileToDisk(const std::string& path) {
    // FlushFileBuffers needs a handle that may write; FILE_APPEND_DATA is the least that does.
    const HANDLE file = CreateFileW(Wide(path).c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return ErrnoOf(GetLastError());
    }
    const int result = FlushFileBuffers(file) ? 0 : ErrnoOf(GetLastError());
    CloseHandle(file);
    return result;
}

int ProbeFolderWritable(const std::string& folder) {
    // The probe is made here, with CREATE_NEW under a name that carries the process and a count, so the
    // answer is the system's own. (GetTempFileName is not asked: Wine's reports success, and a name,
    // when its file could not be made, as in a folder on a read-only file system.)
    static std::atomic<unsigned> counter{0};
    const bool endsInSeparator = !folder.empty() && (folder.back() == '\\' || folder.back() == '/');
    for (int attempt = 0; attempt < 100; ++attempt) {
        char name[48];
        std::snprintf(name, sizeof(name), "ondravel-probe-%lu-%u.tmp", GetCurrentProcessId(), ++counter);
        const std::string probe = folder + (endsInSeparator ? "" : "\\") + name;
        const HANDLE file = CreateFileW(Wide(probe).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                        FILE_ATTRIBUTE_TEMPORARY, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            CloseHandle(file);
            DeleteFileW(Wide(probe).c_str());
            return 0;
        }
        if (GetLastError() != ERROR_FILE_EXISTS) {
            return ErrnoOf(GetLastError());
        }
    }
    return EEXIST;
}

void LetFileSizeLimitFailWrites() {}

}  // namespace ondravel
