// A block-protocol UPS that never closes its records: each kind is cut off after 65,536 blocks.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/KazurFixture.h"

namespace ondravel {

namespace {

const char* const TooManyBlocks = "Error in records: too many blocks";
constexpr int MostBlocks = 65536;

}  // namespace

TEST(KazurBlockBound, EachKindTakesAtMost65536BlocksThenFailsKeepingThem) {
    struct Case {
        const char* name;
        int eventBlocks;
        int dataBlocks;
        DownloadOutcome outcome;
        int eventLines;  // -1: no file
        int dataLines;
    };
    const Case cases[] = {
        {"events at the bound", MostBlocks, 1, DownloadOutcome::Completed, MostBlocks, 1},
        {"events past it", MostBlocks + 1, 1, DownloadOutcome::Failed, MostBlocks, -1},
        {"data past it", 1, MostBlocks + 1, DownloadOutcome::Failed, 1, MostBlocks},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KazurFixture f(false);
        f.config.eventBlocks = c.eventBlocks;
        f.config.dataBlocks = c.dataBlocks;
        ASSERT_EQ(f.RunNetwork(), c.outcome);

        // Compared as a whole, not printed: a diff of two 9 MB texts would not fit in memory.
        EXPECT_TRUE(ReadFile(f.Path(".khe")) == f.BlockFile(false, c.eventLines));
        if (c.dataLines < 0) {
            EXPECT_FALSE(FileExists(f.Path(".khd")));
        } else {
            EXPECT_TRUE(ReadFile(f.Path(".khd")) == f.BlockFile(true, c.dataLines));
        }
        if (c.outcome == DownloadOutcome::Failed) {
            ASSERT_EQ(f.ui.messages.size(), 1u);
            EXPECT_EQ(f.ui.messages[0].text, TooManyBlocks);
            EXPECT_EQ(f.ui.messages[0].caption, "Kazur history donwload");
            EXPECT_EQ(f.ui.messages[0].icon, MessageIcon::Error);
            EXPECT_FALSE(FileExists(f.Path(".kcf")));
            EXPECT_EQ(f.ui.OpenWindows(), 0);
        }
    }
}

}  // namespace ondravel
