// Output folders may be shared: a link planted under a coming file's name is never written through.

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "support/KazurFixture.h"

TEST(KazurPlantedLink, TheLinkedFileIsUntouchedAndTheOtherFilesAreWritten) {
    for (const bool memory : {false, true}) {
        SCOPED_TRACE(memory ? "memory protocol" : "block protocol");
        KazurFixture f(memory);
        TempDir elsewhere;
        const std::string victim = elsewhere.File("victim");
        WriteFile(victim, "someone's file");
        const std::string planted = f.Path(memory ? ".vhd" : ".khd");
        ASSERT_EQ(symlink(victim.c_str(), planted.c_str()), 0);

        // A file that cannot be opened gets nothing and the download goes on.
        ASSERT_EQ(f.RunNetwork(), DownloadOutcome::Completed);
        EXPECT_EQ(ReadFile(victim), "someone's file");
        EXPECT_EQ(ReadFile(f.Path(memory ? ".vhe" : ".khe")),
                  memory ? f.EventRingFile() : f.BlockFile(false, f.config.eventBlocks));
        EXPECT_TRUE(KazurFixture::HasDateLine(ReadFile(f.Path(memory ? ".vcd" : ".kcf"))));
    }
}
