#pragma once
// Only one copy of the program runs at a time, or one download per port. On POSIX an advisory lock on
// a file named after the guard, in $XDG_RUNTIME_DIR or else the system temporary folder; on Windows a
// named mutex. Either dies with the process. Acquire, AcquireShared, LockPathOf, the notes and the guard's
// freeing are provided by SingleInstance_<platform>.cpp.
//
// The program's guard (SingleInstanceName) is held alone by a window program or a fleet run, and
// shared by the command line's single downloads, each of which also holds its port's own guard
// (PortGuardName): two downloads on two ports run at once, a window program never beside either.

#include <cstdint>
#include <string>

#include "base/UniqueHandle.h"

namespace ondravel {

extern const char* const SingleInstanceName;  // "KAZURDOWNHISTORY"
extern const char* const AlreadyRunningText;  // "Kazur history download already run"
constexpr int ExitAlreadyRunning = 3;

// The name of the guard of one port or adapter, from its key (one text for every way of writing the
// same port): the program's guard name, a dash and the key with every character that a file or mutex
// name cannot hold written as %XX.
std::string PortGuardName(const std::string& portKey);

// Holds the guard from a successful Acquire until Release or its own end; a move hands the guard over.
class SingleInstance {
  public:
    SingleInstance() : name_(SingleInstanceName) {}
    explicit SingleInstance(std::string name) : name_(std::move(name)) {}

    // Holds the guard alone. False when another holds it, alone or shared. When the lock file cannot
    // be made at all the program runs without the guard (true).
    bool Acquire();
    // Holds the guard beside other shared holders. False when one holds it alone.
    bool AcquireShared();
    void Release() { guard_.Reset(); }

    // A short note the holder leaves for the guard's next holder, kept after the guard is let go (POSIX:
    // in the lock file; Windows: in a file of the guard's name in the user's temporary folder). Read
    // and written only while the guard is held alone; a note that cannot be kept is lost, and one that
    // cannot be read is empty. Whoever reads a note bounds what it takes from it.
    std::string ReadNote() const;
    void WriteNote(const std::string& note);

    // Path of the lock file (POSIX); the mutex's name (Windows): of the program's guard, of any guard.
    static std::string LockPath() { return LockPathOf(SingleInstanceName); }
    static std::string LockPathOf(const std::string& name);

  private:
    // The lock file's descriptor (POSIX) or the mutex's handle (Windows); -1 when not held. Free lets
    // the guard go and closes the descriptor or handle.
    struct GuardTraits {
        using Handle = intptr_t;
        static constexpr Handle Empty = -1;
        static void Free(Handle handle);
    };

    std::string name_;
    UniqueHandle<GuardTraits> guard_;
};

}  // namespace ondravel
