#include <windows.h>

// After windows.h, which declares what it needs.
#include <sddl.h>

#include <cstdio>
#include <string>

#include "base/SharedAccess_win32.h"
#include "base/TextUtf16_win32.h"

namespace ondravel {

namespace {

// What everyone may do, by the rights' names. On the folder itself: see and pass through it, add files;
// not add folders, delete or rename what is in it. On a file: read it, and append to it or (the
// settings) also write over its bytes; never delete, rename or re-permission it.
constexpr DWORD EveryoneOnFolder = FILE_LIST_DIRECTORY | FILE_ADD_FILE | FILE_TRAVERSE |
                                   FILE_READ_ATTRIBUTES | FILE_READ_EA | READ_CONTROL | SYNCHRONIZE;
constexpr DWORD EveryoneOnAppendedFile = FILE_GENERIC_READ | FILE_APPEND_DATA;
constexpr DWORD EveryoneOnRewrittenFile = FILE_GENERIC_READ | FILE_APPEND_DATA | FILE_WRITE_DATA;

// System and administrators in full; the creator of each file in the folder (CO, inherited only) and
// the owner of a file (OW) in full; everyone as above. A folder's entry for everyone is split in two,
// because the same bits mean other rights on a folder and on a file (FILE_ADD_FILE is FILE_WRITE_DATA):
// one for the folder itself, one inherited only by the files made in it (OI IO).
std::string Sddl(SharedObject object) {
    char text[256];
    switch (object) {
        case SharedObject::Folder:
            std::snprintf(
                text, sizeof(text),
                "D:(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;OICIIO;FA;;;CO)(A;;0x%lx;;;WD)(A;OIIO;0x%lx;;;WD)",
                static_cast<unsigned long>(EveryoneOnFolder),
                static_cast<unsigned long>(EveryoneOnAppendedFile));
            break;
        case SharedObject::AppendedFile:
        case SharedObject::RewrittenFile:
            std::snprintf(
                text, sizeof(text), "D:(A;;FA;;;SY)(A;;FA;;;BA)(A;;FA;;;OW)(A;;0x%lx;;;WD)",
                static_cast<unsigned long>(object == SharedObject::AppendedFile ? EveryoneOnAppendedFile
                                                                                : EveryoneOnRewrittenFile));
            break;
    }
    return text;
}

}  // namespace

SharedAccess::SharedAccess(SharedObject object) : attributes_(std::make_unique<SECURITY_ATTRIBUTES>()) {
    attributes_->nLength = sizeof(SECURITY_ATTRIBUTES);
    attributes_->bInheritHandle = FALSE;
    if (ConvertStringSecurityDescriptorToSecurityDescriptorW(Wide(Sddl(object)).c_str(), SDDL_REVISION_1,
                                                             &descriptor_, nullptr)) {
        attributes_->lpSecurityDescriptor = descriptor_;
    }
}

SharedAccess::SharedAccess(bool folder)
    : SharedAccess(folder ? SharedObject::Folder : SharedObject::AppendedFile) {}

SharedAccess::~SharedAccess() {
    if (descriptor_ != nullptr) {
        LocalFree(descriptor_);
    }
}

}  // namespace ondravel
