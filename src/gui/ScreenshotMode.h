#pragma once

namespace ondravel {

// Pictures of the windows for the documentation: with ONDRAVEL_SCREENSHOTS set to a folder, the window
// program saves "dialog.png" (the download dialog as it starts) and "progress.png" (a progress window
// part way) there and ends, without downloading and without storing any settings.

extern const char* const ScreenshotFolderVariable;  // "ONDRAVEL_SCREENSHOTS"

// 0 when both pictures were saved, 1 otherwise.
int SaveScreenshots(const char* folder);

}  // namespace ondravel
