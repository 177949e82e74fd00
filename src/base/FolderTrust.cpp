#include "base/FolderTrust.h"

namespace ondravel {

bool IsTrustedDataFolder(const FolderFacts& facts) {
    if (!facts.folder || facts.reparsePoint) {
        return false;
    }
    switch (facts.owner) {
        case FolderOwner::System:
        case FolderOwner::Administrators:
        case FolderOwner::CurrentUser:
            return true;
        case FolderOwner::Other:
        case FolderOwner::Unknown:
            return false;
    }
    return false;
}

bool IsSafeAppendTarget(const AppendTargetFacts& facts) {
    return facts.diskFile && !facts.folder && !facts.reparsePoint && facts.links == 1;
}

}  // namespace ondravel
