#pragma once
// The access that the data folder and the files in it give to every user of the machine (Windows).

#include <memory>

struct _SECURITY_ATTRIBUTES;  // the system's SECURITY_ATTRIBUTES

namespace ondravel {

// What a descriptor is for.
enum class SharedObject {
    Folder,         // the data folder: everyone may add files; its entries are inherited by them
    AppendedFile,   // a file everyone may read and append to (the trace)
    RewrittenFile,  // a file everyone may read and rewrite in place (the settings)
};

// Security attributes for a shared folder or file. Everyone gets only what SharedObject names; deleting,
// renaming, replacing and changing the permissions or owner stay with the system, administrators and
// the creator (owner). Falls back to the default security (no descriptor) when the descriptor cannot be
// built.
class SharedAccess {
  public:
    explicit SharedAccess(SharedObject object);
    // true: SharedObject::Folder, false: SharedObject::AppendedFile.
    explicit SharedAccess(bool folder);
    ~SharedAccess();
    SharedAccess(const SharedAccess&) = delete;
    SharedAccess& operator=(const SharedAccess&) = delete;

    _SECURITY_ATTRIBUTES* Attributes() { return attributes_.get(); }

  private:
    std::unique_ptr<_SECURITY_ATTRIBUTES> attributes_;
    void* descriptor_ = nullptr;
};

}  // namespace ondravel
