#pragma once
// The window program's application object. An exception thrown by an event handler is caught here,
// where Qt still can be left in order: it ends the event loop and is kept for start-up to report.

#include <QApplication>
#include <exception>

namespace ondravel {

class OndravelApplication : public QApplication {
  public:
    OndravelApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    // The exception that ended the event loop, if any; taken only once.
    static std::exception_ptr TakeEscapedException();
};

}  // namespace ondravel
