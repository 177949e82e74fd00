// The single-instance guard on Windows: a named mutex, which the system removes with the last process
// holding it.

#include <windows.h>

#include "app/SingleInstance.h"
#include "app/TextUtf16_win32.h"

namespace ondravel {

std::string SingleInstance::LockPath() {
    return SingleInstanceName;
}

bool SingleInstance::Acquire() {
    if (guard_.Held()) {
        return true;
    }
    const HANDLE mutex = CreateMutexW(nullptr, TRUE, Wide(SingleInstanceName).c_str());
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

void SingleInstance::GuardTraits::Free(Handle handle) {
    const HANDLE mutex = reinterpret_cast<HANDLE>(handle);
    ReleaseMutex(mutex);
    CloseHandle(mutex);
}

}  // namespace ondravel
