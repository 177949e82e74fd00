// AppendRecords on real files: new, existing, and files that cannot be opened or written.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <memory>

#include "base/Trace.h"
#include "download/DownloadContext.h"
#include "link/SystemEnvironment.h"
#include "support/TempDir.h"
#include "vorne/AppendRecords.h"

namespace ondravel {

namespace {

std::unique_ptr<DownloadContext> ContextWritingTo(const std::string& path, Trace& trace,
                                                  DownloadEnvironment& machine) {
    auto context = std::make_unique<DownloadContext>(trace, machine);
    std::snprintf(context->OutputFileName, sizeof(context->OutputFileName), "%s", path.c_str());
    for (int slot = 0; slot < 3; ++slot) {
        for (int i = 0; i < RecordSlotSize; ++i) {
            context->RecordBuffer[slot * RecordSlotSize + i] = static_cast<uint8_t>('a' + slot);
        }
    }
    return context;
}

}  // namespace

TEST(AppendRecords, WritesTheFirstBytesOfEachSlotAfterWhatTheFileHeld) {
    TempDir dir;
    const struct {
        const char* before;  // null: no file yet
        std::string after;
    } cases[] = {
        {nullptr, "aaaabbbbcccc"},
        {"kept\n", "kept\naaaabbbbcccc"},
    };
    for (const auto& c : cases) {
        const std::string path = dir.File(c.before ? "existing.his" : "new.his");
        if (c.before) {
            WriteFile(path, c.before);
        }
        Trace trace(std::string(), false);
        SystemEnvironment machine;
        auto context = ContextWritingTo(path, trace, machine);
        EXPECT_EQ(AppendRecords(*context, 3, 4), 0);
        EXPECT_EQ(ReadFile(path), c.after);
        EXPECT_EQ(context->FilesWritten, std::vector<std::string>{path});
    }
}

TEST(AppendRecords, ReportsFilesThatCannotBeOpenedOrWritten) {
    TempDir dir;
    mkdir(dir.File("folder.his").c_str(), 0755);
    const struct {
        std::string path;
        int result;
    } cases[] = {
        {dir.File("missing/out.his"), 2},
        {dir.File("folder.his"), 2},  // a folder of that name is left alone
        {"/dev/full", 3},             // the bytes cannot reach the device
    };
    for (const auto& c : cases) {
        Trace trace(std::string(), false);
        SystemEnvironment machine;
        auto context = ContextWritingTo(c.path, trace, machine);
        EXPECT_EQ(AppendRecords(*context, 3, 104), c.result) << c.path;
        EXPECT_TRUE(context->FilesWritten.empty()) << c.path;
    }
    EXPECT_EQ(ListFolder(dir.Path()), std::vector<std::string>{"folder.his"});
}

}  // namespace ondravel
