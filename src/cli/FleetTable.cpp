#include "cli/FleetTable.h"

#include <algorithm>

namespace {

// More lines than a terminal shows could not be redrawn in place.
constexpr size_t ShownSites = 20;

// Cursor up n lines, and erase from the cursor to the end of the screen.
void MoveUp(std::FILE* out, int lines) {
    if (lines > 0) {
        std::fprintf(out, "\r\x1b[%dA", lines);
    }
    std::fputs("\r\x1b[J", out);
}

}  // namespace

std::string FleetTableLine(const FleetSiteStatus& site, size_t nameWidth, int columns) {
    std::string name = site.Site;
    name.resize(std::max(nameWidth, name.size()), ' ');
    char progress[48] = "";
    if (site.Maximum > 0) {
        const int shown = std::min(site.Position, site.Maximum);
        std::snprintf(progress, sizeof(progress), "%5d/%-5d %3d%%", shown, site.Maximum,
                      shown * 100 / site.Maximum);
    }
    char bytes[32];
    std::snprintf(bytes, sizeof(bytes), "%10lld B", static_cast<long long>(site.Bytes));
    std::string stage = site.Stage.empty() ? "connecting" : site.Stage;
    stage.resize(std::max<size_t>(34, stage.size()), ' ');
    std::string line = name + "  " + stage + "  " + progress + "  " + bytes;
    if (columns > 1 && line.size() >= static_cast<size_t>(columns)) {
        line.resize(static_cast<size_t>(columns - 1));  // a full line would wrap and spoil the redraw
    }
    return line;
}

void FleetTable::Draw(const std::vector<FleetSiteStatus>& running, size_t done, size_t total) {
    MoveUp(out_, drawn_);
    size_t nameWidth = 4;
    for (const FleetSiteStatus& site : running) {
        nameWidth = std::max(nameWidth, site.Site.size());
    }
    const size_t shown = std::min(running.size(), ShownSites);
    for (size_t i = 0; i < shown; ++i) {
        std::fprintf(out_, "%s\n", FleetTableLine(running[i], nameWidth, columns_).c_str());
    }
    const std::string counts = std::to_string(done) + " of " + std::to_string(total) + " sites done, " +
                               std::to_string(running.size()) + " running";
    std::fprintf(out_, "%s%s\n", counts.c_str(), shown < running.size() ? " (the first 20 shown)" : "");
    std::fflush(out_);
    drawn_ = static_cast<int>(shown) + 1;
}

void FleetTable::Clear() {
    MoveUp(out_, drawn_);
    std::fflush(out_);
    drawn_ = 0;
}
