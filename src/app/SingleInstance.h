#pragma once
// Only one copy of the program runs at a time. On POSIX an advisory lock on a file named after the
// guard, in $XDG_RUNTIME_DIR or else the system temporary folder; on Windows a named mutex. Either dies
// with the process. Acquire, Release and LockPath are provided by SingleInstance_<platform>.cpp.

#include <cstdint>
#include <string>

namespace ondravel {

extern const char* const SingleInstanceName;  // "KAZURDOWNHISTORY"
extern const char* const AlreadyRunningText;  // "Kazur history download already run"
constexpr int ExitAlreadyRunning = 3;

class SingleInstance {
  public:
    SingleInstance() = default;
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // False when another copy holds the guard. When the lock file cannot be made at all the program
    // runs without the guard (true).
    bool Acquire();
    void Release();

    // Path of the lock file (POSIX); the mutex's name (Windows).
    static std::string LockPath();

  private:
    // The lock file's descriptor (POSIX) or the mutex's handle (Windows); -1 when not held.
    intptr_t handle_ = -1;
};

}  // namespace ondravel
