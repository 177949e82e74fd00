#pragma once
// The access that the data folder and the files in it give to every user of the machine (Windows).

#include <memory>

struct _SECURITY_ATTRIBUTES;  // the system's SECURITY_ATTRIBUTES

// Security attributes that let every user read, add to and append to what is created with them, while
// only the system, administrators and the creator may delete or re-permission it. `folder` also makes
// the entries inherited by what is later created inside. Falls back to the default security (no
// descriptor) when the descriptor cannot be built.
class SharedAccess {
  public:
    explicit SharedAccess(bool folder);
    ~SharedAccess();
    SharedAccess(const SharedAccess&) = delete;
    SharedAccess& operator=(const SharedAccess&) = delete;

    _SECURITY_ATTRIBUTES* Attributes() { return attributes_.get(); }

  private:
    std::unique_ptr<_SECURITY_ATTRIBUTES> attributes_;
    void* descriptor_ = nullptr;
};
