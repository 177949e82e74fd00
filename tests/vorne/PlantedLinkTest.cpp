// The VORNE files are appended to without following a link planted under their name.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "base/Trace.h"
#include "download/DownloadContext.h"
#include "link/SystemEnvironment.h"
#include "support/TempDir.h"
#include "vorne/AppendRecords.h"

namespace ondravel {

TEST(VornePlantedLink, AppendRecordsRefusesTheLinkAndLeavesItsTargetAlone) {
    TempDir dir;
    const std::string victim = dir.File("victim");
    WriteFile(victim, "someone's file");
    for (const char* name : {"QTV.his", "QTV.ram"}) {
        ASSERT_EQ(symlink(victim.c_str(), dir.File(name).c_str()), 0);
        Trace trace(std::string(), false);
        SystemEnvironment machine;
        DownloadContext context(trace, machine);
        std::snprintf(context.OutputFileName, sizeof(context.OutputFileName), "%s", dir.File(name).c_str());
        EXPECT_EQ(AppendRecords(context, 2, RecordSlotSize), 2) << name;
        EXPECT_TRUE(context.FilesWritten.empty());
    }
    EXPECT_EQ(ReadFile(victim), "someone's file");
}

}  // namespace ondravel
