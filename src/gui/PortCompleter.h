#pragma once

class QLineEdit;

namespace ondravel {

// Completions for the other-port field: the serial devices present, listed anew each time the field
// is shown or gets the focus, so an adapter plugged in while the dialog is open is offered too.

// Gives `edit` a completer owned by it; the field, its place and its text stay as they are.
void AttachPortCompleter(QLineEdit* edit);

}  // namespace ondravel
