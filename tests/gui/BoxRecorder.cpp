/*
 * Installs itself as the program's message boxes on construction and resets them to null on
 * destruction, logging each call before the callback sees it.
 */
#include "BoxRecorder.h"

namespace ondravel {

BoxRecorder::BoxRecorder() {
    SetMessageBoxes(this);
}

BoxRecorder::~BoxRecorder() {
    SetMessageBoxes(nullptr);
}

void BoxRecorder::ShowMessage(const QString& text, const QString& caption, MessageIcon icon) {
    boxes.append({text, caption, icon});
    if (onBox) {
        onBox(boxes.last());
    }
}

bool BoxRecorder::AskYesNo(const QString& text, const QString& caption) {
    boxes.append({text, caption, MessageIcon::Question});
    // The callback runs before the queue is looked at, so it can still push the answer to this
    // very question.
    if (onBox) {
        onBox(boxes.last());
    }
    if (answers.empty()) {
        return false;
    }
    const bool answer = answers.front();
    answers.pop_front();
    return answer;
}

QStringList BoxRecorder::Texts() const {
    QStringList texts;
    for (const RecordedBox& box : boxes) {
        texts.append(box.text);
    }
    return texts;
}

}  // namespace ondravel
