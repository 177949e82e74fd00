#include "app/Progress.h"

namespace ondravel {

const char* const DownloadCaption = "Kazur history donwload";

void Progress::Open(const char* caption, int maximum) {
    Release();
    open_ = ui_.ProgressOpen(caption, maximum);
    position_ = 0;
    maximum_ = maximum;
}

void Progress::Step(const char* text) {
    if (!open_) {
        return;
    }
    if (position_ < maximum_) {
        ++position_;
    }
    ui_.ProgressStep(text);
}

void Progress::Reset(const char* text, int maximum) {
    if (!open_) {
        return;
    }
    position_ = 0;
    maximum_ = maximum;
    ui_.ProgressReset(text, maximum);
}

void Progress::Release() {
    if (!open_) {
        return;
    }
    open_ = false;
    ui_.ProgressRelease();
}

}  // namespace ondravel
