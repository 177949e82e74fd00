#include <windows.h>

// After windows.h, which declares what it needs.
#include <sddl.h>

#include "app/SharedAccess_win32.h"

namespace {

// System, administrators and the creator (owner) in full; everyone read, write and execute (enough to
// add files to a folder and append to a file, not to delete or re-permission them).
const char* const FolderAccess = "D:(A;OICI;GA;;;SY)(A;OICI;GA;;;BA)(A;OICIIO;GA;;;CO)(A;OICI;GRGWGX;;;WD)";
const char* const FileAccess = "D:(A;;GA;;;SY)(A;;GA;;;BA)(A;;GA;;;OW)(A;;GRGW;;;WD)";

}  // namespace

SharedAccess::SharedAccess(bool folder) : attributes_(std::make_unique<SECURITY_ATTRIBUTES>()) {
    attributes_->nLength = sizeof(SECURITY_ATTRIBUTES);
    attributes_->bInheritHandle = FALSE;
    if (ConvertStringSecurityDescriptorToSecurityDescriptorA(folder ? FolderAccess : FileAccess,
                                                             SDDL_REVISION_1, &descriptor_, nullptr)) {
        attributes_->lpSecurityDescriptor = descriptor_;
    }
}

SharedAccess::~SharedAccess() {
    if (descriptor_ != nullptr) {
        LocalFree(descriptor_);
    }
}
