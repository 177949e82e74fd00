#pragma once
// The text of the terminal's progress bar: caption, bar and count on one line of at most `columns`
// characters, so that a carriage return can redraw it in place; and the line that replaces it once
// its stage has finished.

#include <string>

namespace ondravel {

// A position past the maximum shows a full bar and the maximum as the count.
std::string RenderProgressLine(const std::string& caption, int position, int maximum, int columns);

// A finished stage with what it really received, as in "Event records: 4 blocks": the caption without
// its " downloading", at most `columns` - 1 characters. The bar's maximum is only the window's scale,
// so it is not shown.
std::string RenderFinishedLine(const std::string& caption, int blocks, int columns);

// The line said while nothing has come back from the UPS yet, cut to at most `columns` - 1 characters.
std::string RenderConnectingLine(const std::string& text, int columns);

}  // namespace ondravel
