#pragma once
// One system resource (a descriptor, a handle, a font, a window) and its one owner, which frees it when
// it goes, when it is given another, or on Reset. Move-only: a class holding one is not copied, and needs
// no destructor of its own for it. `Traits` names the handle's type, its value for none (`Empty`, never
// freed) and how one is freed:
//
//   struct Traits {
//       using Handle = int;
//       static constexpr Handle Empty = -1;
//       static void Free(Handle handle);
//   };

#include <utility>

namespace ondravel {

template <typename Traits>
class UniqueHandle {
  public:
    using Handle = typename Traits::Handle;

    UniqueHandle() = default;
    explicit UniqueHandle(Handle handle) : handle_(handle) {}
    UniqueHandle(UniqueHandle&& other) noexcept : handle_(std::exchange(other.handle_, Traits::Empty)) {}
    UniqueHandle& operator=(UniqueHandle&& other) noexcept {
        Reset(std::exchange(other.handle_, Traits::Empty));
        return *this;
    }
    ~UniqueHandle() { Reset(); }

    Handle Get() const { return handle_; }
    bool Held() const { return handle_ != Traits::Empty; }

    // Frees the one held, if any, and holds `handle` instead. Freeing nothing is harmless.
    void Reset(Handle handle = Traits::Empty) {
        const Handle old = std::exchange(handle_, handle);
        if (old != Traits::Empty) {
            Traits::Free(old);
        }
    }

  private:
    Handle handle_ = Traits::Empty;
};

}  // namespace ondravel
