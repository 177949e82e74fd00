// The running Windows version as the system reports it to this program. Without a manifest naming
// them, Windows 8.1 and later report 6.2 here; every such code is above 5 all the same, which is all
// the rest of the program asks.

#include <windows.h>

#include "base/VersionCode.h"

namespace ondravel {

int GetWindowsVersionCode() {
    OSVERSIONINFOW basic{};
    basic.dwOSVersionInfoSize = sizeof(basic);
    if (!GetVersionExW(&basic)) {
        return ClassifyWindowsVersion(false, 0, 0, 0, false, 0);
    }
    // The extended form adds the product type (workstation or server).
    OSVERSIONINFOEXW extended{};
    extended.dwOSVersionInfoSize = sizeof(extended);
    const bool extendedOk = GetVersionExW(reinterpret_cast<OSVERSIONINFOW*>(&extended)) != 0;
    return ClassifyWindowsVersion(true, basic.dwPlatformId, basic.dwMajorVersion, basic.dwMinorVersion,
                                  extendedOk, extended.wProductType);
}

}  // namespace ondravel
