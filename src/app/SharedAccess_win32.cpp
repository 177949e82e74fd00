#include <windows.h>

// After windows.h, which declares what it needs.
#include <sddl.h>

#include "app/SharedAccess_win32.h"

namespace {

// System, administrators and the creator (owner) in full; everyone read, write and execute (enough to
// add files to a folder and append to a file, not to delete or re-permission them).
const char* const FolderAccess = "D:(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;OICIIO;FA;;;CO)(A;OICI;FRFWFX;;;WD)";
const char* const FileAccess = "D:(A;;FA;;;SY)(A;;FA;;;BA)(A;;FA;;;OW)(A;;FRFW;;;WD)";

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
