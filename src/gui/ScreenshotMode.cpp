/*
 * Shows the dialog and a progress window without entering an event loop, grabs each into a PNG
 * file and turns the two results into an exit code.
 */
#include "gui/ScreenshotMode.h"

#include <QApplication>
#include <QPixmap>
#include <QProgressBar>
#include <cstdio>

#include "base/Folders.h"
#include "gui/DialogProgress.h"
#include "gui/TFormDownload.h"

namespace ondravel {

const char* const ScreenshotFolderVariable = "ONDRAVEL_SCREENSHOTS";

namespace {

constexpr int ProgressMaximum = 40;
// 17 single steps of 40 leave the bar a little over two fifths full.
constexpr int ProgressSteps = 17;

bool Save(QWidget* window, const QString& path) {
    window->show();
    // No event loop runs here, so pending layout and paint events are handled by hand before the
    // grab.
    QApplication::processEvents();
    if (!window->grab().save(path, "PNG")) {
        std::fprintf(stderr, "cannot save %s\n", path.toLocal8Bit().constData());
        return false;
    }
    return true;
}

}  // namespace

int SaveScreenshots(const char* folder) {
    InitProgramFolder();
    InitCommonDataFolder();
    const QString base = QString::fromLocal8Bit(folder) + "/";

    TFormDownload dialog;
    bool saved = Save(&dialog, base + "dialog.png");

    TFormProgress progress("Event records downloading", false);
    // Replaces the constructor's range of 0 to 100; the value stays 0.
    progress.ProgressBar1->setRange(0, ProgressMaximum);
    for (int step = 0; step < ProgressSteps; ++step) {
        progress.UpdateProgress("Please wait ...  event records downloading");
    }
    // Save stands first so that the second picture is attempted even when the first failed.
    saved = Save(&progress, base + "progress.png") && saved;
    return saved ? 0 : 1;
}

}  // namespace ondravel
