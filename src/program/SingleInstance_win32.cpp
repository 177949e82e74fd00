// The guards on Windows: named mutexes, which the system removes with the last process holding a
// handle. One held alone is owned by its holder for the whole run; shared holders keep a handle and
// own the mutex only for the moment of looking whether anyone holds it alone, so a mutex that exists
// is held (alone or shared) and one that is owned beyond that moment is held alone.

#include <windows.h>

#include "base/TextUtf16_win32.h"
#include "program/SingleInstance.h"

namespace ondravel {

namespace {

// Longer than any shared holder's look (a few instructions), however loaded the machine.
constexpr DWORD SharedLookMs = 200;
// The longest note read back: notes are a line.
constexpr DWORD NoteRoom = 64;

}  // namespace

std::string SingleInstance::LockPathOf(const std::string& name) {
    return name;
}

bool SingleInstance::Acquire() {
    if (guard_.Held()) {
        return true;
    }
    const HANDLE mutex = CreateMutexW(nullptr, TRUE, Wide(name_).c_str());
    const DWORD error = GetLastError();
    if (mutex == nullptr) {
        // A mutex of that name made by another user's copy may refuse us access: that copy runs. Any
        // other failure leaves the program to run without the guard.
        return error != ERROR_ACCESS_DENIED;
    }
    if (error == ERROR_ALREADY_EXISTS) {
        CloseHandle(mutex);
        return false;
    }
    guard_.Reset(reinterpret_cast<intptr_t>(mutex));
    return true;
}

bool SingleInstance::AcquireShared() {
    if (guard_.Held()) {
        return true;
    }
    const HANDLE mutex = CreateMutexW(nullptr, FALSE, Wide(name_).c_str());
    if (mutex == nullptr) {
        return GetLastError() != ERROR_ACCESS_DENIED;
    }
    const DWORD looked = WaitForSingleObject(mutex, SharedLookMs);
    if (looked != WAIT_OBJECT_0 && looked != WAIT_ABANDONED) {
        CloseHandle(mutex);  // held alone
        return false;
    }
    ReleaseMutex(mutex);
    guard_.Reset(reinterpret_cast<intptr_t>(mutex));
    return true;
}

namespace {

// The note's file: the guard's name with ".note" in the user's temporary folder; empty when that folder
// is not known.
std::wstring NotePath(const std::string& name) {
    wchar_t folder[MAX_PATH + 1];
    const DWORD length = GetTempPathW(MAX_PATH + 1, folder);
    if (length == 0 || length > MAX_PATH) {
        return {};
    }
    return std::wstring(folder, length) + Wide(name) + L".note";
}

}  // namespace

std::string SingleInstance::ReadNote() const {
    const std::wstring path = NotePath(name_);
    if (!guard_.Held() || path.empty()) {
        return {};
    }
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return {};
    }
    char text[NoteRoom];
    DWORD got = 0;
    const BOOL read = ReadFile(file, text, sizeof text, &got, nullptr);
    CloseHandle(file);
    return read ? std::string(text, got) : std::string();
}

void SingleInstance::WriteNote(const std::string& note) {
    const std::wstring path = NotePath(name_);
    if (!guard_.Held() || path.empty() || note.size() > NoteRoom) {
        return;
    }
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_TEMPORARY, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return;
    }
    DWORD written = 0;
    WriteFile(file, note.data(), static_cast<DWORD>(note.size()), &written, nullptr);
    CloseHandle(file);
}

void SingleInstance::GuardTraits::Free(Handle handle) {
    const HANDLE mutex = reinterpret_cast<HANDLE>(handle);
    ReleaseMutex(mutex);  // fails, harmlessly, for a shared holder, which owns it no longer
    CloseHandle(mutex);
}

}  // namespace ondravel
