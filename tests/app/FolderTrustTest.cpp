// The decisions over a shared folder's and an output file's facts: which data folder found in place
// may be used, and which opened file may be appended to.

#include <gtest/gtest.h>

#include "base/FolderTrust.h"

namespace ondravel {

namespace {

TEST(FolderTrust, DataFolderOnlyARealFolderOfTheSystemTheAdministratorsOrTheRunningUser) {
    struct Case {
        FolderFacts facts;
        bool trusted;
    };
    const Case cases[] = {
        {{true, false, FolderOwner::System}, true},
        {{true, false, FolderOwner::Administrators}, true},
        {{true, false, FolderOwner::CurrentUser}, true},
        {{true, false, FolderOwner::Other}, false},    // another user made it first
        {{true, false, FolderOwner::Unknown}, false},  // its owner could not be read
        {{true, true, FolderOwner::System}, false},    // a junction, whoever owns it
        {{true, true, FolderOwner::CurrentUser}, false},
        {{false, false, FolderOwner::CurrentUser}, false},  // a file under the name
        {{false, true, FolderOwner::Other}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.facts.folder << c.facts.reparsePoint << int(c.facts.owner));
        EXPECT_EQ(IsTrustedDataFolder(c.facts), c.trusted);
    }
}

TEST(FolderTrust, AppendOnlyToAPlainFileOnADiskWithOneName) {
    struct Case {
        AppendTargetFacts facts;
        bool safe;
    };
    const Case cases[] = {
        {{true, false, false, 1}, true},
        {{true, false, false, 2}, false},  // a hard link: a second name of some other file
        {{true, false, false, 7}, false},
        {{true, false, false, 0}, false},   // the count could not be read
        {{true, false, true, 1}, false},    // a symbolic link or junction opened as itself
        {{true, true, false, 1}, false},    // a folder
        {{false, false, false, 1}, false},  // a device, pipe or console
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.facts.diskFile << c.facts.folder << c.facts.reparsePoint << c.facts.links);
        EXPECT_EQ(IsSafeAppendTarget(c.facts), c.safe);
    }
}

}  // namespace

}  // namespace ondravel
