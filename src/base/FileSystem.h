#pragma once
// The few questions and writes the program puts to the file system, in one place per platform.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace ondravel {

// True when `path` names something that is not a folder (a file, a device).
bool IsExistingFile(const std::string& path);

// True when the running user may open `path` for reading and writing.
bool IsReadWritable(const std::string& path);

// True when `path` is a folder.
bool IsFolder(const std::string& path);

// True when the running user may create files in the folder `path`.
bool IsWritableFolder(const std::string& path);

// The process's current folder, without a trailing separator ("." when the system cannot say).
std::string CurrentFolder();

// Appends `size` bytes to the file `path`, creating it (mode 0666, whatever the umask; on Windows every
// user may read and append, not write over or delete) when it is missing. A symbolic link under the name
// is never followed; on Windows a file with a second name (a hard link) is refused too. Returns false
// when nothing was written.
bool AppendToFile(const std::string& path, const void* data, size_t size);

// Opens the file `path` for appending as a binary stream, creating it when missing (mode 0666
// less the umask, as fopen would). Unlike fopen it never follows a symbolic link under the name, and
// it refuses a FIFO, a socket or a folder (a planted FIFO would block the open or the writes): these
// give null, as a file that cannot be opened does. A device such as /dev/null is allowed. An existing file
// keeps its contents. On Windows only a plain file on a disk with one name is opened: a device, a
// reparse point or a file with a second name (a hard link someone planted under the output name) gives
// null. On null, errno says why.
std::FILE* OpenForAppend(const std::string& path);

// Asks the system to put what it holds of the file `path` on the disk itself (fsync; on Windows
// FlushFileBuffers), so that a finished file survives a power cut. 0 when done, else the system's
// reason as an errno value.
int SyncFileToDisk(const std::string& path);

// Whether a new file can really be made in the folder `folder` (permission bits do not tell on network
// shares, read-only media or under access lists): a probe file of a name nobody else uses is created
// there and removed again. 0 when it could be, else the system's reason as an errno value.
int ProbeFolderWritable(const std::string& folder);

// A write past the process's file size limit fails with EFBIG instead of ending the program (POSIX's
// SIGXFSZ). Called once at start-up; nothing to do on Windows.
void LetFileSizeLimitFailWrites();

// Replaces the file `path` by `size` bytes as one step: the bytes go to a new file beside it, which
// takes the name only once it is complete, so a failed write never leaves a half-written file. The new
// file is readable and writable by every user. A link planted under the name is replaced, never
// followed. 0 on success, -1 when the new file cannot be made, -2 when it cannot be written or renamed.
// Windows: when the rename is refused (the file is another user's, in the shared data folder where
// only its owner may delete or replace it, or another program holds it open), the complete new file
// has been written first; then the bytes are written over the existing file in place (every user may
// write over the settings file), which was first made long enough, and the new file is removed. The
// existing file stays as it was when that fails too. A folder that cannot be trusted (IsTrustedDataFolder
// in FolderTrust.h) gets nothing: -1.
int ReplaceFile(const std::string& path, const uint8_t* data, size_t size);

}  // namespace ondravel
