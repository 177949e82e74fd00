// The command line's console questions on Windows: a file is no console and has the default width.

#include <gtest/gtest.h>

#include <cstdio>

#include "cli/Console.h"
#include "support/TempDir.h"

namespace ondravel {

namespace {

TEST(ConsoleWindows, RedirectedStreamIsNotInteractive) {
    TempDir dir;
    std::FILE* file = std::fopen(dir.File("out.txt").c_str(), "wb");
    ASSERT_NE(file, nullptr);
    EXPECT_FALSE(IsInteractive(file));
    EXPECT_EQ(ConsoleColumns(file), 80);
    std::fclose(file);
    std::FILE* nul = std::fopen("NUL", "wb");  // a character device, yet no console
    ASSERT_NE(nul, nullptr);
    EXPECT_FALSE(IsInteractive(nul));
    std::fclose(nul);
}

}  // namespace

}  // namespace ondravel
