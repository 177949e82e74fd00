// The fleet's live table as text: columns that stay put whatever state a site is in, and a frame that
// always fits the window it is drawn for.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/FleetTable.h"

namespace ondravel {

namespace {

TEST(FleetTable, RowsKeepTheirColumnsInEveryState) {
    const std::vector<FleetSiteStatus> sites = {
        {"north-1", "", 0, 0, 0},                                                      // still connecting
        {"n2", "Event records downloading", 3, 10, 1234},                              // under way
        {"a-long-site-name", "Configuration records downloading", 256, 256, 9876543},  // at its end
        {"x", "A stage text longer than its column is, by far", 1, 1, 5},              // cut to its column
    };
    const std::vector<std::string> lines = FleetTableLines(sites, 3, 12, 200, 40);
    ASSERT_EQ(lines.size(), sites.size() + 1);
    const size_t bytesEnd = lines[0].size();
    for (size_t i = 0; i < sites.size(); ++i) {
        SCOPED_TRACE(lines[i]);
        EXPECT_EQ(lines[i].size(), bytesEnd);  // the bytes column ends in the same place
        EXPECT_EQ(lines[i].rfind(" B"), bytesEnd - 2);
        EXPECT_EQ(lines[i].find(sites[i].Site), 0u);
    }
    EXPECT_NE(lines[0].find("connecting"), std::string::npos);
    EXPECT_EQ(lines.back(), "3 of 12 sites done, 4 running");
}

TEST(FleetTable, FrameFitsTheWindow) {
    std::vector<FleetSiteStatus> running;
    for (int i = 1; i <= 16; ++i) {
        running.push_back({"site-" + std::to_string(i), "Data records downloading", i, 64, 100 * i});
    }
    struct Window {
        int columns;
        int rows;
        size_t siteLines;  // the rest counted on "+N more"
    };
    for (const Window& w : std::vector<Window>{{100, 10, 7}, {60, 7, 4}, {30, 3, 0}, {80, 40, 16}}) {
        SCOPED_TRACE(std::to_string(w.columns) + "x" + std::to_string(w.rows));
        const std::vector<std::string> lines = FleetTableLines(running, 0, 16, w.columns, w.rows);
        EXPECT_LE(lines.size(), static_cast<size_t>(w.rows - 1));  // drawn from the top, never scrolls
        for (const std::string& line : lines) {
            EXPECT_LT(line.size(), static_cast<size_t>(w.columns));  // never wraps
        }
        size_t siteLines = 0;
        for (const std::string& line : lines) {
            siteLines += line.rfind("site-", 0) == 0 ? 1 : 0;
        }
        EXPECT_EQ(siteLines, w.siteLines);
        if (w.siteLines < running.size() && w.rows > 2) {
            EXPECT_EQ(lines[lines.size() - 2], "+" + std::to_string(running.size() - w.siteLines) + " more");
        }
        EXPECT_EQ(lines.back().rfind("0 of 16 sites done", 0), 0u);
    }
}

}  // namespace

}  // namespace ondravel
