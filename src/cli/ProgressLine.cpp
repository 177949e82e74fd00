/*
 * Builds the texts of the progress display from plain values; it keeps no state and leaves the
 * printing to the caller.
 */
#include "cli/ProgressLine.h"

#include <algorithm>

namespace ondravel {

namespace {
constexpr int WidestBar = 40;
constexpr int NarrowestBar = 10;
}  // namespace

std::string RenderProgressLine(const std::string& caption, int position, int maximum, int columns) {
    // A negative position counts as 0, and a maximum of 0 or less gives an empty bar with "0/0".
    const int shown = std::max(0, maximum > 0 ? std::min(position, maximum) : 0);
    const std::string count = " " + std::to_string(shown) + "/" + std::to_string(std::max(maximum, 0));
    // One column stays free: writing the last column makes some terminals wrap before the "\r".
    const int room = std::max(columns - 1, 0);
    const int fixed = static_cast<int>(caption.size() + count.size()) + 3;  // " [" and "]"
    const int barWidth = std::clamp(room - fixed, NarrowestBar, WidestBar);
    // With 80 columns, a 25-character caption and 3 of 8, the bar gets its full 40 and 3 * 40 / 8
    // = 15 of it are filled.
    const int filled = maximum > 0 ? shown * barWidth / maximum : 0;

    std::string line =
        caption + " [" + std::string(filled, '#') + std::string(barWidth - filled, '.') + "]" + count;
    if (static_cast<int>(line.size()) > room) {
        // A narrow terminal: keep the bar and the count, shorten the caption.
        const int keep = std::max(room - static_cast<int>(line.size() - caption.size()), 0);
        // At 40 columns that line would have 42 characters with the narrowest bar, for a room of
        // 39: the caption keeps 39 - 17 = 22.
        line = caption.substr(0, keep) + line.substr(caption.size());
    }
    return line;
}

std::string RenderFinishedLine(const std::string& caption, int blocks, int columns) {
    const std::string ending = " downloading";
    std::string stage = caption;
    // A caption that is nothing but the ending stays whole, so the line still names something.
    if (stage.size() > ending.size() &&
        stage.compare(stage.size() - ending.size(), ending.size(), ending) == 0) {
        stage.resize(stage.size() - ending.size());
    }
    std::string line = stage + ": " + std::to_string(blocks) + (blocks == 1 ? " block" : " blocks");
    const size_t room = static_cast<size_t>(std::max(columns - 1, 0));
    if (line.size() > room) {
        line.resize(room);
    }
    return line;
}

std::string RenderConnectingLine(const std::string& text, int columns) {
    const size_t most = columns > 1 ? static_cast<size_t>(columns - 1) : 0;
    return text.size() <= most ? text : text.substr(0, most);
}

}  // namespace ondravel
