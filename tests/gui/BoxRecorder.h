#pragma once
// Stands in for the message boxes while it lives: records every box and question (on the GUI thread)
// and answers the questions from a queue, No when it is empty.

#include <QList>
#include <QString>
#include <deque>
#include <functional>

#include "gui/MessageBoxes.h"

namespace ondravel {

struct RecordedBox {
    QString text;
    QString caption;
    MessageIcon icon;
};

class BoxRecorder : public MessageBoxes {
  public:
    BoxRecorder();
    ~BoxRecorder() override;

    void ShowMessage(const QString& text, const QString& caption, MessageIcon icon) override;
    bool AskYesNo(const QString& text, const QString& caption) override;

    QStringList Texts() const;

    QList<RecordedBox> boxes;
    std::deque<bool> answers;
    std::function<void(const RecordedBox&)> onBox;  // runs while the box is "shown"
};

}  // namespace ondravel
