#pragma once

namespace ondravel {

// The application's title: the caption of its main window's title and of the boxes that are not a
// download's own (the framework's conversion error among them).
constexpr const char* ApplicationTitle = "Ondravel";

}  // namespace ondravel
