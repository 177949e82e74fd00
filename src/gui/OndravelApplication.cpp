/*
 * Holds the first exception to leave an event handler in a slot shared by the whole file, until
 * start-up takes it and empties the slot.
 */
#include "gui/OndravelApplication.h"

namespace ondravel {

namespace {

std::exception_ptr escaped;

}  // namespace

OndravelApplication::OndravelApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool OndravelApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        // A later exception, thrown while the loops are still ending, must not replace the first.
        if (!escaped) {
            escaped = std::current_exception();
        }
        exit(0);  // every running event loop returns; start-up shows the exception once
        return false;
    }
}

std::exception_ptr OndravelApplication::TakeEscapedException() {
    std::exception_ptr taken = escaped;
    escaped = nullptr;
    return taken;
}

}  // namespace ondravel
