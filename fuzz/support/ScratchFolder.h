#pragma once
// The folder a fuzz target writes its files into: made once per process under the temporary folder,
// emptied before each input so that files of one input never meet the next, removed at exit.

#include <string>

namespace ondravel {

// The folder's path (no trailing separator), emptied of every file it holds.
const std::string& EmptyScratchFolder();

// True when `path` names a file directly inside the scratch folder: not the folder itself, no further
// folder level, no "." or "..".
bool IsInsideScratchFolder(const std::string& path);

}  // namespace ondravel
