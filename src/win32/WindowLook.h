#pragma once

// What the program's windows share: sizes scaled from their 96-DPI design to the monitor's DPI, the
// dialog font (Tahoma 8 point), the pictures of the resources, the place on the screen.

// The system's handle types, declared ahead outside the project's namespace.
struct HWND__;
struct HFONT__;
struct HICON__;

namespace ondravel {

using WindowHandle = HWND__*;
using FontHandle = HFONT__*;
using IconHandle = HICON__*;

constexpr unsigned DesignDpi = 96;

// The DPI of the monitor `window` is on (of the primary monitor for null, or before Windows 10).
unsigned WindowDpi(WindowHandle window);

// `designPixels` of the 96-DPI design at `dpi`.
int Scaled(int designPixels, unsigned dpi);

// Tahoma 8 point at `dpi` (11 pixels high at 96 DPI). The caller deletes it.
FontHandle MakeDialogFont(unsigned dpi);

// Gives `font` to `window` and to every control in it.
void SetWindowFonts(WindowHandle window, FontHandle font);

// Gives `window` and every control in it the dialog font at `dpi` (a move to a monitor of another DPI),
// then deletes the font they had before: `*font`, null for none, which then holds the new one.
void ReplaceDialogFont(WindowHandle window, unsigned dpi, FontHandle* font);

// One of the pictures of the resources (ResourceIds.h) at `size` × `size` pixels; shared, not deleted.
IconHandle LoadPicture(int id, int size);
// The resource of a glyph of the form's designs ("serial", "ok", "cancel", ...); 0 for none.
int PictureId(const char* glyph);

// Moves a top-level window to the middle of the work area of the monitor it is on, or that its owner is
// on when it has one.
void CenterOnScreen(WindowHandle window);

// Makes a top-level window's client area `width` × `height` pixels, keeping its place; the frame is
// that of the window's own monitor's DPI.
void SetClientSize(WindowHandle window, int width, int height);

}  // namespace ondravel
