#include "download/Progress.h"

namespace ondravel {

const char* const DownloadCaption = "Kazur history donwload";

void Progress::Open(const char* caption, int maximum) {
    Release();
    caption_ = caption != nullptr ? caption : "";
    position_ = 0;
    maximum_ = maximum;
    open_ = Show(ProgressChange::Opened, caption_.c_str());
}

void Progress::Step(const char* text) {
    if (!open_) {
        return;
    }
    if (position_ < maximum_) {
        ++position_;
    }
    Show(ProgressChange::Stepped, text);
}

void Progress::Reset(const char* text, int maximum) {
    if (!open_) {
        return;
    }
    position_ = 0;
    maximum_ = maximum;
    Show(ProgressChange::Reset, text);
}

void Progress::Release() {
    if (!open_) {
        return;
    }
    open_ = false;
    Show(ProgressChange::Released, "");
}

bool Progress::Show(ProgressChange change, const char* text) {
    return ui_.ShowProgress(change, ProgressState{caption_.c_str(), text, position_, maximum_});
}

}  // namespace ondravel
