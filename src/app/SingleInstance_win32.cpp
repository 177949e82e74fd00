// The guards on Windows: named mutexes, which the system removes with the last process holding a
// handle. One held alone is owned by its holder for the whole run; shared holders keep a handle and
// own the mutex only for the moment of looking whether anyone holds it alone, so a mutex that exists
// is held (alone or shared) and one that is owned beyond that moment is held alone.

#include <windows.h>

#include "app/SingleInstance.h"
#include "app/TextUtf16_win32.h"

namespace ondravel {

namespace {

// Longer than any shared holder's look (a few instructions), however loaded the machine.
constexpr DWORD SharedLookMs = 200;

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

void SingleInstance::GuardTraits::Free(Handle handle) {
    const HANDLE mutex = reinterpret_cast<HANDLE>(handle);
    ReleaseMutex(mutex);  // fails, harmlessly, for a shared holder, which owns it no longer
    CloseHandle(mutex);
}

}  // namespace ondravel
