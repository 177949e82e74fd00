#pragma once
// Windows part of FolderTrust.h: the facts of a folder or an opened file, as the system tells them.

#include <string>

#include "base/FolderTrust.h"

namespace ondravel {

// The facts of `folder` as it stands: of the name itself, never of what a link under it points to.
// A name that cannot be opened gives facts that are refused (no folder, owner unknown).
FolderFacts ReadFolderFacts(const std::string& folder);

// The facts of an opened file (`file` is its HANDLE).
AppendTargetFacts ReadAppendTargetFacts(void* file);

// Who `sid` (a PSID) is, as FolderOwner says it; Unknown for no or an invalid one.
FolderOwner OwnerOfSid(void* sid);

}  // namespace ondravel
