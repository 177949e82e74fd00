/*
 * Lays out the running sites as text lines and paints them over the previous frame with escape
 * sequences. Draw asks FleetTableLines for the frame, which sizes the name column and calls
 * FleetTableLine for each site that fits. The layout functions keep no state and write nothing.
 * Only FleetTable touches the stream, and its shown_ flag pairs entering the alternate screen with
 * leaving it.
 */
#include "cli/FleetTable.h"

#include <algorithm>

namespace ondravel {

namespace {

constexpr size_t StageWidth = 34;
// 5 + 1 + 5 + 1 + 3 + 1 = 16 characters, so 30 of 120 gives "   30/120    25%".
constexpr size_t ProgressWidth = 16;  // "%5d/%-5d %3d%%"

const char* const EnterAlternateScreen = "\x1b[?1049h\x1b[?25l";  // and hide the cursor
const char* const LeaveAlternateScreen = "\x1b[?25h\x1b[?1049l";
const char* const Home = "\x1b[H";
const char* const EraseLineEnd = "\x1b[K";
const char* const EraseBelow = "\x1b[J";

// Pads short text with spaces and cuts long text, so the columns after it stay in place.
std::string Fitted(std::string text, size_t width) {
    text.resize(width, ' ');
    return text;
}

std::string CountsLine(size_t done, size_t total, size_t running) {
    return std::to_string(done) + " of " + std::to_string(total) + " sites done, " + std::to_string(running) +
           " running";
}

std::string Cut(std::string line, int columns) {
    // At 80 columns a line of 80 characters is cut to 79 and one of 79 stays whole. A width of 0
    // or 1 leaves the line uncut.
    if (columns > 1 && line.size() >= static_cast<size_t>(columns)) {
        line.resize(static_cast<size_t>(columns - 1));  // a full line would wrap
    }
    return line;
}

}  // namespace

std::string FleetTableLine(const FleetSiteStatus& site, size_t nameWidth, int columns) {
    char progress[48] = "";
    // Without a maximum the progress stays blank, which also avoids dividing by zero; Fitted still
    // pads it, so the bytes keep their column. A position past the maximum is shown as the
    // maximum, at 100%.
    if (site.Maximum > 0) {
        const int shown = std::min(site.Position, site.Maximum);
        std::snprintf(progress, sizeof(progress), "%5d/%-5d %3d%%", shown, site.Maximum,
                      shown * 100 / site.Maximum);
    }
    char bytes[32];
    std::snprintf(bytes, sizeof(bytes), "%10lld B", static_cast<long long>(site.Bytes));
    const std::string stage = site.Stage.empty() ? "connecting" : site.Stage;
    const std::string line = Fitted(site.Site, std::max(nameWidth, site.Site.size())) + "  " +
                             Fitted(stage, StageWidth) + "  " + Fitted(progress, ProgressWidth) + "  " +
                             bytes;
    return Cut(line, columns);
}

std::vector<std::string> FleetTableLines(const std::vector<FleetSiteStatus>& running, size_t done,
                                         size_t total, int columns, int rows) {
    // One row stays free below the table, and one holds the counts.
    const size_t room = rows > 2 ? static_cast<size_t>(rows - 2) : 0;
    size_t shown = running.size();
    // With 10 rows there is room for 8: 8 sites all show, while 12 sites show 7 and "+5 more".
    // Either way the counts make it 9 lines. With no room only the counts are left.
    if (shown > room) {
        shown = room > 0 ? room - 1 : 0;  // one row for "+N more"
    }
    size_t nameWidth = 4;
    for (size_t i = 0; i < shown; ++i) {
        nameWidth = std::max(nameWidth, running[i].Site.size());
    }
    std::vector<std::string> lines;
    for (size_t i = 0; i < shown; ++i) {
        lines.push_back(FleetTableLine(running[i], nameWidth, columns));
    }
    if (shown < running.size() && room > 0) {
        lines.push_back(Cut("+" + std::to_string(running.size() - shown) + " more", columns));
    }
    lines.push_back(Cut(CountsLine(done, total, running.size()), columns));
    return lines;
}

void FleetTable::Draw(const std::vector<FleetSiteStatus>& running, size_t done, size_t total, int columns,
                      int rows) {
    if (!shown_) {
        std::fputs(EnterAlternateScreen, out_);
        shown_ = true;
    }
    // The frame overwrites the old one from the top instead of blanking the screen first. Each
    // line therefore erases what a longer one left to its right, and EraseBelow removes the rows
    // of a taller frame.
    std::string frame = Home;
    for (const std::string& line : FleetTableLines(running, done, total, columns, rows)) {
        frame += line + EraseLineEnd + "\r\n";
    }
    frame += EraseBelow;
    std::fputs(frame.c_str(), out_);
    std::fflush(out_);
}

// Does nothing unless a frame was drawn, so the destructor can call it again after an explicit
// Clear.
void FleetTable::Clear() {
    if (shown_) {
        std::fputs(LeaveAlternateScreen, out_);
        std::fflush(out_);
        shown_ = false;
    }
}

}  // namespace ondravel
