#pragma once
// Whether a shared folder found in place, or a file about to be appended to, may be used: the data
// folder is open to every user, so another user can make it first (as a link to elsewhere, or with an
// access list of their own), or plant a link to someone else's file under an output name. The decisions
// are made here over the facts; the platform reads the facts (Folders_<platform>.cpp,
// FileSystem_<platform>.cpp).

#include <cstdint>

namespace ondravel {

// Who owns a folder, as far as the decision is concerned.
enum class FolderOwner : uint8_t {
    System,          // the operating system's own account
    Administrators,  // the administrators' group
    CurrentUser,     // the user the program runs as
    Other,           // anyone else
    Unknown,         // the owner could not be read
};

struct FolderFacts {
    bool folder = false;        // a folder (not a file) stands under the name
    bool reparsePoint = false;  // a symbolic link, a junction or another reparse point
    FolderOwner owner = FolderOwner::Unknown;
};

// True when a data folder that already exists may be used: a real folder (no link or junction, which
// could send every user's files elsewhere) owned by the system, the administrators or the running user
// (anyone else could change its access list or what is in it). A refused folder is treated as one that
// cannot be made.
bool IsTrustedDataFolder(const FolderFacts& facts);

struct AppendTargetFacts {
    bool diskFile = false;      // a file on a disk: no device, pipe or console
    bool folder = false;        // a folder
    bool reparsePoint = false;  // a symbolic link, a junction or another reparse point
    uint32_t links = 0;         // the names the file has (hard links)
};

// True when an opened output or trace file may be appended to: a plain file on a disk with one name
// only. A second name (a hard link planted under the output name, which some systems let a user make
// to a file they cannot write themselves) would let the program write into that other file.
bool IsSafeAppendTarget(const AppendTargetFacts& facts);

}  // namespace ondravel
