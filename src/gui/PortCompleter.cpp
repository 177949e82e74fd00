#include "gui/PortCompleter.h"

#include <QCompleter>
#include <QEvent>
#include <QLineEdit>
#include <QStringListModel>

#include "link/SerialPortList.h"

namespace ondravel {

namespace {

QStringList PortChoices() {
    QStringList choices;
    for (const std::string& choice : SerialPortChoices(ListSerialPorts())) {
        choices << QString::fromStdString(choice);
    }
    return choices;
}

// Refreshes the completions when the field is shown (the user picked "OTHER PORT...") or gets the
// focus.
class PortListRefresher : public QObject {
  public:
    PortListRefresher(QStringListModel* model, QObject* parent) : QObject(parent), model_(model) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show || event->type() == QEvent::FocusIn) {
            model_->setStringList(PortChoices());
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    QStringListModel* model_;
};

}  // namespace

void AttachPortCompleter(QLineEdit* edit) {
    auto* model = new QStringListModel(PortChoices(), edit);
    auto* completer = new QCompleter(model, edit);
    // "USB" or "ttyS1" finds the device wherever the typed part stands in its path.
    completer->setFilterMode(Qt::MatchContains);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    edit->setCompleter(completer);
    edit->installEventFilter(new PortListRefresher(model, edit));
}

}  // namespace ondravel
