#pragma once

// What the program's windows share: sizes scaled from their 96-DPI design to the monitor's DPI, the
// dialog font (Tahoma 8 point), the pictures of the resources, the place on the screen, the face
// colour under their labels, and the owners of the windows and fonts they make.

#include <cstdint>

#include "base/UniqueHandle.h"

// The system's handle types, declared ahead outside the project's namespace.
struct HWND__;
struct HFONT__;
struct HICON__;
struct HDC__;

namespace ondravel {

using WindowHandle = HWND__*;
using FontHandle = HFONT__*;
using IconHandle = HICON__*;
using DeviceContextHandle = HDC__*;

// A window of our own, destroyed with its owner (its controls with it).
struct WindowTraits {
    using Handle = WindowHandle;
    static constexpr Handle Empty = nullptr;
    static void Free(Handle window);
};
using OwnedWindow = UniqueHandle<WindowTraits>;

// A font of our own, deleted with its owner: an owner of a window that uses it is declared after it,
// so that the window goes first.
struct FontTraits {
    using Handle = FontHandle;
    static constexpr Handle Empty = nullptr;
    static void Free(Handle font);
};
using OwnedFont = UniqueHandle<FontTraits>;

// A kernel object of our own (an event), closed with its owner.
struct KernelObjectTraits {
    using Handle = void*;
    static constexpr Handle Empty = nullptr;
    static void Free(Handle object);
};
using OwnedKernelObject = UniqueHandle<KernelObjectTraits>;

constexpr unsigned DesignDpi = 96;

// The DPI of the monitor `window` is on (of the primary monitor for null, or before Windows 10).
unsigned WindowDpi(WindowHandle window);

// `designPixels` of the 96-DPI design at `dpi`.
int Scaled(int designPixels, unsigned dpi);

// Tahoma 8 point at `dpi` (11 pixels high at 96 DPI).
OwnedFont MakeDialogFont(unsigned dpi);

// Gives `font` to `window` and to every control in it.
void SetWindowFonts(WindowHandle window, FontHandle font);

// Gives `window` and every control in it the dialog font at `dpi` (a move to a monitor of another DPI),
// then deletes the font they had before: `*font`, empty for none, which then holds the new one.
void ReplaceDialogFont(WindowHandle window, unsigned dpi, OwnedFont* font);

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

// After WM_DPICHANGED, once the window's contents are laid out for the new DPI: moves and sizes the
// window to the rectangle Windows suggests, the message's `lParam`.
void MoveToSuggestedRect(WindowHandle window, intptr_t lParam);

// The answer to WM_CTLCOLORSTATIC for a static control on the window's own face: its text drawn
// transparently on `dc`, the face colour's brush (the system's, never deleted) behind it.
intptr_t FaceBackground(DeviceContextHandle dc);

}  // namespace ondravel
