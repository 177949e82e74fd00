#pragma once
// The live table of a fleet run on a terminal: one line per running site (name, stage, progress,
// bytes) and a line of counts, redrawn in place. It lives on the terminal's alternate screen (as a
// full-screen program's view does), drawn from the top each time and left when the run ends: no frame
// ever reaches the scrollback, whatever the terminal does to its lines when its window is resized,
// and the screen the user had comes back unchanged for the summary.

#include <cstdio>
#include <string>
#include <vector>

#include "fleet/FleetRun.h"

namespace ondravel {

// One line of the table: the name padded to `nameWidth`, the stage, progress and bytes in fixed
// columns whatever the site's state, at most `columns` - 1 characters (a full line would wrap).
std::string FleetTableLine(const FleetSiteStatus& site, size_t nameWidth, int columns);

// The table's lines for a window of `columns` x `rows`: as many sites as fit, then "+N more" for the
// rest, and the counts; never more than `rows` - 1 lines.
std::vector<std::string> FleetTableLines(const std::vector<FleetSiteStatus>& running, size_t done,
                                         size_t total, int columns, int rows);

class FleetTable {
  public:
    explicit FleetTable(std::FILE* out) : out_(out) {}
    ~FleetTable() { Clear(); }
    FleetTable(const FleetTable&) = delete;
    FleetTable& operator=(const FleetTable&) = delete;

    // Replaces what was drawn last by these, for the window's size now.
    void Draw(const std::vector<FleetSiteStatus>& running, size_t done, size_t total, int columns, int rows);
    // Removes the table: back to the screen the user had.
    void Clear();

  private:
    std::FILE* out_;
    bool shown_ = false;
};

}  // namespace ondravel
