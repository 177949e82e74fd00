#pragma once
// The text of the terminal's progress bar: caption, bar and count on one line of at most `columns`
// characters, so that a carriage return can redraw it in place.

#include <string>

namespace ondravel {

// A position past the maximum shows a full bar and the maximum as the count.
std::string RenderProgressLine(const std::string& caption, int position, int maximum, int columns);

}  // namespace ondravel
