#include <windows.h>

#include <string>
#include <utility>

#include "base/TextUtf16_win32.h"
#include "form/DialogLayout.h"
#include "win32/ResourceIds.h"
#include "win32/WindowLook.h"

namespace ondravel {

namespace {

using DpiForWindowCall = UINT(WINAPI*)(HWND);

// GetDpiForWindow exists from Windows 10 (1607) on; earlier systems scale every monitor alike.
DpiForWindowCall DpiForWindow() {
    // Linking to the function directly would keep the program from starting where user32.dll lacks
    // it. The lookup runs once and its result, null for a missing function, is kept.
    static const DpiForWindowCall call = reinterpret_cast<DpiForWindowCall>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
    return call;
}

using AdjustForDpiCall = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);

// AdjustWindowRectExForDpi exists from Windows 10 (1607) on, where monitors may differ in DPI: the
// frame of a window is then that of its own monitor's DPI, not the system's, which AdjustWindowRectEx
// takes in a program that follows each monitor's scaling.
AdjustForDpiCall AdjustForDpi() {
    static const AdjustForDpiCall call = reinterpret_cast<AdjustForDpiCall>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "AdjustWindowRectExForDpi")));
    return call;
}

// One DPI for the whole screen, read from its device context; the design's 96 when there is none
// to read, so the result is never 0.
unsigned ScreenDpi() {
    HDC screen = GetDC(nullptr);
    const int dpi = screen != nullptr ? GetDeviceCaps(screen, LOGPIXELSY) : 0;
    if (screen != nullptr) {
        ReleaseDC(nullptr, screen);
    }
    return dpi > 0 ? static_cast<unsigned>(dpi) : DesignDpi;
}

BOOL CALLBACK SetChildFont(HWND child, LPARAM font) {
    SendMessageW(child, WM_SETFONT, static_cast<WPARAM>(font), FALSE);
    return TRUE;
}

}  // namespace

// GetDpiForWindow gives 0 for an invalid window, which then gets the screen's DPI as well.
unsigned WindowDpi(WindowHandle window) {
    if (window != nullptr && DpiForWindow() != nullptr) {
        const UINT dpi = DpiForWindow()(window);
        if (dpi > 0) {
            return dpi;
        }
    }
    return ScreenDpi();
}

// MulDiv rounds to the nearest pixel and keeps the product in 64 bits: 11 design pixels at 120 DPI
// are 13.75, so 14.
int Scaled(int designPixels, unsigned dpi) {
    return MulDiv(designPixels, static_cast<int>(dpi), static_cast<int>(DesignDpi));
}

void WindowTraits::Free(Handle window) {
    DestroyWindow(window);
}

void FontTraits::Free(Handle font) {
    DeleteObject(font);
}

void KernelObjectTraits::Free(Handle object) {
    CloseHandle(object);
}

// The height follows the DPI: 8 points at 144 DPI give 8 * 144 / 72 = 16, passed as -16.
OwnedFont MakeDialogFont(unsigned dpi) {
    // Points are 1/72 inch, as a character height (negative: without the internal leading).
    const int height = -MulDiv(DialogFontPoints, static_cast<int>(dpi), 72);
    return OwnedFont(CreateFontW(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                                 OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                 DEFAULT_PITCH | FF_SWISS, Wide(DialogFontName).c_str()));
}

// Sent, not posted, so every control has taken the font by the time this returns;
// ReplaceDialogFont relies on that when it deletes the old one. Nothing is redrawn here, as the
// redraw argument is FALSE.
void SetWindowFonts(WindowHandle window, FontHandle font) {
    SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    EnumChildWindows(window, SetChildFont, reinterpret_cast<LPARAM>(font));
}

// The new font is handed out before the old one is deleted; the other order would leave the
// controls drawing with a deleted font for a while.
void ReplaceDialogFont(WindowHandle window, unsigned dpi, OwnedFont* font) {
    OwnedFont made = MakeDialogFont(dpi);
    SetWindowFonts(window, made.Get());
    *font = std::move(made);  // deletes the old one, no longer in use
}

// Names are compared by their characters, case included, not by pointer. Null and an unknown name
// both give 0.
int PictureId(const char* glyph) {
    static const struct {
        const char* name;
        int id;
    } pictures[] = {{"serial", IDI_SERIAL}, {"network", IDI_NETWORK},   {"ok", IDI_OK},
                    {"cancel", IDI_CANCEL}, {"advanced", IDI_ADVANCED}, {"folder", IDI_FOLDER}};
    if (glyph != nullptr) {
        for (const auto& picture : pictures) {
            if (std::string(picture.name) == glyph) {
                return picture.id;
            }
        }
    }
    return 0;
}

// With LR_SHARED the system keeps the icon and frees it itself, so callers may load a picture
// again without collecting handles.
IconHandle LoadPicture(int id, int size) {
    return static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(id), IMAGE_ICON, size,
                                         size, LR_DEFAULTCOLOR | LR_SHARED));
}

void CenterOnScreen(WindowHandle window) {
    MONITORINFO monitor = {};
    monitor.cbSize = sizeof monitor;
    // An owned window (the progress window) belongs where its owner is, not where it was first made.
    HWND owner = GetWindow(window, GW_OWNER);
    // Without the monitor's work area there is nothing to centre in, and the window stays where it
    // is.
    if (!GetMonitorInfoW(MonitorFromWindow(owner != nullptr ? owner : window, MONITOR_DEFAULTTOPRIMARY),
                         &monitor)) {
        return;
    }
    RECT frame = {};
    GetWindowRect(window, &frame);
    const RECT& area = monitor.rcWork;
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    // The area's own left and top are added because a monitor beside the primary one does not
    // start at 0: for an area from 1920 to 3840 and a window 400 wide, left is 1920 + (1920 - 400)
    // / 2 = 2680.
    SetWindowPos(window, nullptr, area.left + (area.right - area.left - width) / 2,
                 area.top + (area.bottom - area.top - height) / 2, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The wanted client area is laid at 0,0 and grown by the frame, which makes left and top negative;
// the window's size is therefore the difference of the edges. With borders of 3 pixels, a width of
// 300 becomes -3 to 303, so 306. The FALSE in both calls means that the window has no menu bar.
void SetClientSize(WindowHandle window, int width, int height) {
    RECT frame = {0, 0, width, height};
    const DWORD style = static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE));
    const DWORD extended = static_cast<DWORD>(GetWindowLongPtrW(window, GWL_EXSTYLE));
    if (AdjustForDpi() != nullptr) {
        AdjustForDpi()(&frame, style, FALSE, extended, WindowDpi(window));
    } else {
        AdjustWindowRectEx(&frame, style, FALSE, extended);
    }
    SetWindowPos(window, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The rectangle belongs to the message and is read only while that is being handled.
void MoveToSuggestedRect(WindowHandle window, intptr_t lParam) {
    const RECT* suggested = reinterpret_cast<const RECT*>(lParam);
    SetWindowPos(window, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                 suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
}

// Without the transparent mode the text would be drawn on a box of the device context's background
// colour, which need not match the brush.
intptr_t FaceBackground(DeviceContextHandle dc) {
    SetBkMode(dc, TRANSPARENT);
    return reinterpret_cast<intptr_t>(GetSysColorBrush(COLOR_BTNFACE));
}

}  // namespace ondravel
