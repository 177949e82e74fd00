// Output folders may be shared: a link planted under a coming file's name is never written through.

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "support/KazurFixture.h"

namespace ondravel {

TEST(KazurPlantedLink, TheLinkedFileIsUntouchedAndTheOtherFilesAreWritten) {
    for (const bool memory : {false, true}) {
        SCOPED_TRACE(memory ? "memory protocol" : "block protocol");
        KazurFixture f(memory);
        TempDir elsewhere;
        const std::string victim = elsewhere.File("victim");
        WriteFile(victim, "someone's file");
        const std::string planted = f.Path(memory ? ".vhd" : ".khd");
        ASSERT_EQ(symlink(victim.c_str(), planted.c_str()), 0);

        // A file that cannot be opened gets nothing and ends the download with a box naming it; the
        // kind finished before it stays whole.
        ASSERT_EQ(f.RunNetwork(), DownloadOutcome::Failed);
        EXPECT_EQ(ReadFile(victim), "someone's file");
        EXPECT_EQ(ReadFile(f.Path(memory ? ".vhe" : ".khe")),
                  memory ? f.EventRingFile() : f.BlockFile(false, f.config.eventBlocks));
        EXPECT_FALSE(FileExists(f.Path(memory ? ".vcd" : ".kcf")));
        ASSERT_EQ(f.ui.messages.size(), 1u);
        EXPECT_EQ(f.ui.messages[0].text.rfind("File not written: " + planted + " (", 0), 0u)
            << f.ui.messages[0].text;
        EXPECT_EQ(f.ui.messages[0].icon, MessageIcon::Error);
    }
}

}  // namespace ondravel
