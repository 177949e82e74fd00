#pragma once
// What the program's windows share: their font, their pictures and their place on the screen.

#include <QFont>
#include <QIcon>
#include <QPixmap>

class QWidget;

namespace ondravel {

// Tahoma 8 point (11 pixels) where the font exists, else a sans of the same widths (Arial's), else the
// platform's default sans, at that size.
QFont DialogFont();

// A picture of ours from the resource file ("serial", "network", "ok", "cancel", "advanced", "folder",
// and "ondravel", the program's icon).
QIcon DialogIcon(const char* name);

// A picture of ours at its own size ("serial", "network": 32 by 32 pixels).
QPixmap DialogPicture(const char* name);

// Makes the pictures of the resource file available; called by every window before it is built.
void InitDialogResources();

// Moves a top-level window to the middle of the screen it is on.
void CenterOnScreen(QWidget* window);

}  // namespace ondravel
