#include <windows.h>
// After windows.h, whose types it uses.
#include <commctrl.h>

#include <algorithm>

#include "base/TextUtf16_win32.h"
#include "win32/ControlIds.h"
#include "win32/DialogProgress.h"

namespace ondravel {

namespace {

constexpr const wchar_t* ProgressClass = ProgressWindowClass;

constexpr int GlyphSize = 16;

// A dialog frame with a title but no system menu, so no close, minimise or maximise box.
constexpr DWORD ProgressStyle = WS_POPUP | WS_CAPTION;
constexpr DWORD ProgressExStyle = WS_EX_DLGMODALFRAME;

}  // namespace

struct TFormProgressProc {
    static LRESULT CALLBACK Handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        auto* self = reinterpret_cast<TFormProgress*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        switch (message) {
            case WM_CLOSE:
                return 0;  // refused: the running download releases the window itself
            case WM_SYSCOMMAND:
                if ((wParam & 0xFFF0) == SC_CLOSE) {
                    return 0;
                }
                break;
            case WM_DPICHANGED:
                if (self != nullptr) {
                    self->Layout(HIWORD(wParam));
                    MoveToSuggestedRect(window, lParam);
                }
                return 0;
            case WM_CTLCOLORSTATIC:
                // The label on the window's own face.
                return FaceBackground(reinterpret_cast<HDC>(wParam));
            default:
                break;
        }
        return DefWindowProcW(window, message, wParam, lParam);
    }
};

namespace {

bool RegisterProgressClass() {
    static bool registered = false;
    if (!registered) {
        WNDCLASSEXW windowClass = {};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = TFormProgressProc::Handle;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
        windowClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
        windowClass.lpszClassName = ProgressClass;
        registered = RegisterClassExW(&windowClass) != 0;
    }
    return registered;
}

// One control of the design in `window`, with the control id of its name; placed by Layout.
HWND CreateControl(HWND window, const ProgressControlPlace& place) {
    const wchar_t* windowClass = L"STATIC";
    // The Cancel button of the design stays hidden: no download of this program can be cancelled.
    DWORD style = WS_CHILD | (place.Which == ProgressControl::BtnCancel ? 0 : WS_VISIBLE);
    switch (place.Kind) {
        case ControlKind::Label:
            style |= SS_LEFTNOWORDWRAP | SS_NOPREFIX;
            break;
        case ControlKind::ProgressBar:
            windowClass = PROGRESS_CLASSW;
            break;
        case ControlKind::ImageButton:
            windowClass = L"BUTTON";
            style |= WS_TABSTOP | BS_PUSHBUTTON;
            break;
        default:
            break;  // no other kind in the progress window's design
    }
    HWND control =
        CreateWindowExW(0, windowClass, Wide(place.Caption).c_str(), style, 0, 0, 0, 0, window,
                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(ProgressControlId(place.Which))),
                        GetModuleHandleW(nullptr), nullptr);
    if (control != nullptr && place.Glyph != nullptr) {
        SendMessageW(control, BM_SETIMAGE, IMAGE_ICON,
                     reinterpret_cast<LPARAM>(LoadPicture(PictureId(place.Glyph), GlyphSize)));
    }
    return control;
}

}  // namespace

bool TFormProgress::Open(WindowHandle owner, const std::string& caption, int maximum) {
    Release();
    if (!RegisterProgressClass()) {
        return false;
    }
    const std::wstring text = Wide(caption);
    window_.Reset(CreateWindowExW(ProgressExStyle, ProgressClass, text.c_str(), ProgressStyle, CW_USEDEFAULT,
                                  CW_USEDEFAULT, ProgressClientWidth, ProgressClientHeight, owner, nullptr,
                                  GetModuleHandleW(nullptr), nullptr));
    HWND window = Handle();
    if (window == nullptr) {
        return false;
    }
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    for (const ProgressControlPlace& place : ProgressPlaces()) {
        controls_[static_cast<size_t>(place.Which)] = CreateControl(window, place);
    }
    // The label's text of the design gives way to `caption` (Reset) before the window shows.
    labelText_ = caption;
    Layout(WindowDpi(window));
    Reset(caption, maximum);
    CenterOnScreen(window);
    // Shown without taking the activation from the dialog the user works in.
    ShowWindow(window, SW_SHOWNA);
    UpdateWindow(window);
    return true;
}

void TFormProgress::Layout(unsigned dpi) {
    dpi_ = dpi;
    ReplaceDialogFont(Handle(), dpi, &font_);
    SetClientSize(Handle(), Scaled(ProgressClientWidth, dpi), Scaled(ProgressClientHeight, dpi));
    for (const ProgressControlPlace& design : ProgressPlaces()) {
        if ((design.Style & ControlStyle::SizedToText) != 0) {
            continue;  // placed by SizeLabel, with its text's size
        }
        const FormRect& place = design.Place;
        SetWindowPos(Window(design.Which), nullptr, Scaled(place.Left, dpi), Scaled(place.Top, dpi),
                     Scaled(place.Width, dpi), Scaled(place.Height, dpi), SWP_NOZORDER | SWP_NOACTIVATE);
    }
    SizeLabel();
}

void TFormProgress::SizeLabel() {
    // A label sized to its text: as wide and high as the text in the window's font.
    HWND label = Window(ProgressControl::Label1);
    const FormRect& place = ProgressPlaceOf(ProgressControl::Label1).Place;
    const std::wstring text = Wide(labelText_);
    HDC dc = GetDC(label);
    HGDIOBJ old = SelectObject(dc, font_.Get());
    SIZE extent = {};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
    TEXTMETRICW metrics = {};
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, old);
    ReleaseDC(label, dc);
    SetWindowPos(label, nullptr, Scaled(place.Left, dpi_), Scaled(place.Top, dpi_),
                 extent.cx + Scaled(3, dpi_), std::max<int>(extent.cy, metrics.tmHeight),
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

void TFormProgress::UpdateProgress(const std::string& text) {
    if (Handle() == nullptr) {
        return;
    }
    position_ = std::min(position_ + 1, maximum_);
    HWND bar = Window(ProgressControl::ProgressBar1);
    SendMessageW(bar, PBM_SETPOS, static_cast<WPARAM>(position_), 0);
    UpdateWindow(bar);
    if (text != labelText_) {
        labelText_ = text;
        SetWindowTextW(Window(ProgressControl::Label1), Wide(text).c_str());
        SizeLabel();
        InvalidateRect(Handle(), nullptr, TRUE);  // the room of a longer old text
        UpdateWindow(Handle());
    }
}

void TFormProgress::Reset(const std::string& text, int maximum) {
    if (Handle() == nullptr) {
        return;
    }
    maximum_ = std::max(maximum, 0);
    position_ = 0;
    HWND bar = Window(ProgressControl::ProgressBar1);
    SendMessageW(bar, PBM_SETRANGE32, 0, static_cast<LPARAM>(maximum_));
    SendMessageW(bar, PBM_SETPOS, 0, 0);
    labelText_ = text;
    SetWindowTextW(Window(ProgressControl::Label1), Wide(text).c_str());
    SizeLabel();
    InvalidateRect(Handle(), nullptr, TRUE);
    UpdateWindow(Handle());
}

void TFormProgress::Release() {
    window_.Reset();  // its controls with it
    controls_ = {};
    font_.Reset();
}

}  // namespace ondravel
