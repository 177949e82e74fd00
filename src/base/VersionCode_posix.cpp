#include "base/VersionCode.h"

namespace ondravel {

namespace {

// What this build reports as its system: a member of the NT family with a version outside the table,
// i.e. a newer system whose data files belong in the common data folder.
constexpr unsigned HostMajor = 100;
constexpr unsigned HostMinor = 0;

}  // namespace

int GetWindowsVersionCode() {
    return ClassifyWindowsVersion(true, PlatformNt, HostMajor, HostMinor, true, ProductWorkstation);
}

}  // namespace ondravel
