#pragma once
// Only one copy of the program runs at a time. On POSIX an advisory lock on a file named after the
// guard, in $XDG_RUNTIME_DIR or else the system temporary folder; on Windows a named mutex. Either dies
// with the process. Acquire, LockPath and the guard's freeing are provided by SingleInstance_<platform>.cpp.

#include <cstdint>
#include <string>

#include "app/UniqueHandle.h"

namespace ondravel {

extern const char* const SingleInstanceName;  // "KAZURDOWNHISTORY"
extern const char* const AlreadyRunningText;  // "Kazur history download already run"
constexpr int ExitAlreadyRunning = 3;

// Holds the guard from a successful Acquire until Release or its own end; a move hands the guard over.
class SingleInstance {
  public:
    // False when another copy holds the guard. When the lock file cannot be made at all the program
    // runs without the guard (true).
    bool Acquire();
    void Release() { guard_.Reset(); }

    // Path of the lock file (POSIX); the mutex's name (Windows).
    static std::string LockPath();

  private:
    // The lock file's descriptor (POSIX) or the mutex's handle (Windows); -1 when not held. Free lets
    // the guard go and closes the descriptor or handle.
    struct GuardTraits {
        using Handle = intptr_t;
        static constexpr Handle Empty = -1;
        static void Free(Handle handle);
    };

    UniqueHandle<GuardTraits> guard_;
};

}  // namespace ondravel
