// File system questions and writes on Windows. Names that reach a device ("COM5", "\\.\COM12") are
// asked of the device namespace, since they are no files.

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>

// windows.h names ReplaceFileA "ReplaceFile"; ours is another function.
#undef ReplaceFile

#include "app/FileSystem.h"
#include "app/SharedAccess_win32.h"

namespace {

const char* const DevicePrefix = "\\\\.\\";

DWORD Attributes(const std::string& path) {
    return GetFileAttributesA(path.c_str());
}

// The name of a device in the device namespace ("COM5" for both "COM5" and "\\.\COM5"), or empty when
// `path` is a file name.
std::string DeviceName(const std::string& path) {
    const std::string name = path.rfind(DevicePrefix, 0) == 0 ? path.substr(4) : path;
    if (name.empty() || name.find_first_of("\\/:.") != std::string::npos) {
        return std::string();
    }
    char target[512];
    // A reserved name such as COM5 is the device, wherever we are.
    return QueryDosDeviceA(name.c_str(), target, sizeof(target)) != 0 ? name : std::string();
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

// A reparse point (a symbolic link or a junction) under the name is opened itself, never followed, and
// then refused: the data folder is shared by every user.
HANDLE OpenSharedForAppend(const std::string& path) {
    SharedAccess access(false);
    const HANDLE file =
        CreateFileA(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, access.Attributes(),
                    OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return file;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(file, &info) ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        CloseHandle(file);
        return INVALID_HANDLE_VALUE;
    }
    return file;
}

// A new file beside `path` that nobody else has: its name carries the process and a count.
HANDLE CreateTempBeside(const std::string& path, std::string* tempPath) {
    static unsigned counter = 0;
    SharedAccess access(false);
    for (int attempt = 0; attempt < 100; ++attempt) {
        char suffix[40];
        std::snprintf(suffix, sizeof(suffix), ".%lu-%u.tmp", GetCurrentProcessId(), ++counter);
        *tempPath = path + suffix;
        const HANDLE file = CreateFileA(tempPath->c_str(), GENERIC_WRITE, 0, access.Attributes(), CREATE_NEW,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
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
    char probe[MAX_PATH + 1];
    std::snprintf(probe, sizeof(probe), "%s\\.ondravel-%lu.probe", path.c_str(), GetCurrentProcessId());
    const HANDLE file =
        CreateFileA(probe, GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                    FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return GetLastError() == ERROR_FILE_EXISTS;
    }
    CloseHandle(file);
    return true;
}

std::string CurrentFolder() {
    char folder[MAX_PATH + 1] = {};
    const DWORD length = GetCurrentDirectoryA(sizeof(folder), folder);
    if (length == 0 || length > MAX_PATH) {
        return ".";
    }
    std::string result(folder, length);
    // A drive's root is reported with its separator ("C:\"); every other folder without one.
    if (result.size() > 3 && (result.back() == '\\' || result.back() == '/')) {
        result.pop_back();
    }
    return result;
}

bool AppendToFile(const std::string& path, const void* data, size_t size) {
    const HANDLE file = OpenSharedForAppend(path);
    if (file == INVALID_HANDLE_VALUE) {
        return false;
    }
    const bool written = WriteAll(file, static_cast<const uint8_t*>(data), size);
    return CloseHandle(file) != 0 && written;
}

std::FILE* OpenForAppend(const std::string& path) {
    const HANDLE file =
        CreateFileA(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return nullptr;
    }
    // Only a file on a disk: a device name (CON, NUL, COM1) or a link is refused.
    BY_HANDLE_FILE_INFORMATION info{};
    const bool regular =
        GetFileType(file) == FILE_TYPE_DISK && GetFileInformationByHandle(file, &info) &&
        (info.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) == 0;
    const int fd =
        regular ? _open_osfhandle(reinterpret_cast<intptr_t>(file), _O_WRONLY | _O_APPEND | _O_BINARY) : -1;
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

int ReplaceFile(const std::string& path, const uint8_t* data, size_t size) {
    std::string tempPath;
    const HANDLE file = CreateTempBeside(path, &tempPath);
    if (file == INVALID_HANDLE_VALUE) {
        return -1;
    }
    bool written = WriteAll(file, data, size) && FlushFileBuffers(file) != 0;
    written = CloseHandle(file) != 0 && written;
    // The rename replaces whatever has the name, a link included, without following it.
    if (!written ||
        !MoveFileExA(tempPath.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        DeleteFileA(tempPath.c_str());
        return -2;
    }
    return 0;
}
