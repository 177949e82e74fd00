#include <windows.h>

#include <string>

#include "form/DialogLayout.h"
#include "form/DialogTexts.h"
#include "win32/ControlIds.h"
#include "win32/DialogControls.h"
#include "win32/ResourceIds.h"
#include "win32/TextUtf16.h"

namespace {

constexpr int GlyphSize = 16;
constexpr int PictureSize = 32;
// A drop-down list's window is as high as its open list; the design's height is the closed field's.
constexpr int DropDownRows = 10;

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

}  // namespace

DialogControls::~DialogControls() {
    if (font_ != nullptr) {
        DeleteObject(font_);
    }
}

void DialogControls::Create(WindowHandle dialog) {
    dialog_ = dialog;
    for (const ControlPlace& place : DialogPlaces()) {
        controls_[static_cast<size_t>(place.Which)] = CreateControl(place);
    }
    SetTabOrder();
}

HWND DialogControls::CreateControl(const ControlPlace& place) {
    const wchar_t* windowClass = L"STATIC";
    DWORD style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS;
    DWORD extended = 0;
    switch (KindOf(place.Which)) {
        case ControlKind::Dialog:
        case ControlKind::Panel:
            return nullptr;  // a borderless container: its controls are placed in the dialog itself
        case ControlKind::GroupBox:
            windowClass = L"BUTTON";
            style |= BS_GROUPBOX;
            break;
        case ControlKind::Picture:
            style |= SS_ICON | SS_CENTERIMAGE;
            break;
        case ControlKind::Label:
            style |= SS_NOPREFIX;
            if (place.Style & ControlStyle::CentredWrapped) {
                style |= SS_CENTER;
            } else {
                style |= SS_LEFTNOWORDWRAP;
            }
            break;
        case ControlKind::Edit:
            windowClass = L"EDIT";
            style |= WS_TABSTOP | ES_AUTOHSCROLL;
            extended |= WS_EX_CLIENTEDGE;
            if (place.Style & ControlStyle::ReadOnly) {
                style |= ES_READONLY;
            }
            break;
        case ControlKind::DropDownList:
            windowClass = L"COMBOBOX";
            style |= WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST;
            break;
        case ControlKind::CheckBox:
            windowClass = L"BUTTON";
            style |= WS_TABSTOP | BS_CHECKBOX;  // ticked by the form, not by the button itself
            break;
        case ControlKind::RadioButton:
            windowClass = L"BUTTON";
            style |= WS_TABSTOP | BS_RADIOBUTTON;  // set and cleared by the form
            break;
        case ControlKind::ImageButton:
            windowClass = L"BUTTON";
            style |=
                WS_TABSTOP | ((place.Style & ControlStyle::DefaultButton) ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
            break;
    }
    HWND control = CreateWindowExW(
        extended, windowClass, Wide(place.Caption != nullptr ? place.Caption : "").c_str(), style, 0, 0, 0, 0,
        dialog_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(ControlId(place.Which))),
        GetModuleHandleW(nullptr), nullptr);
    if (control != nullptr && KindOf(place.Which) == ControlKind::DropDownList) {
        const auto& items = place.Which == Control::ComboBoxSerial ? SerialPortItems() : BaudrateItems();
        for (const std::string& item : items) {
            SendMessageW(control, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Wide(item).c_str()));
        }
    }
    return control;
}

void DialogControls::SetTabOrder() {
    // The order of the children is the order Tab visits them in; the group boxes go last, so that the
    // controls inside them are drawn over their frames.
    HWND previous = HWND_TOP;
    for (Control control : TabOrder()) {
        if (HWND window = Window(control)) {
            SetWindowPos(window, previous, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
            previous = window;
        }
    }
    for (const ControlPlace& place : DialogPlaces()) {
        if (KindOf(place.Which) == ControlKind::GroupBox) {
            SetWindowPos(Window(place.Which), HWND_BOTTOM, 0, 0, 0, 0,
                         SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        }
    }
}

void DialogControls::Layout(unsigned dpi) {
    HFONT font = MakeDialogFont(dpi);
    SetWindowFonts(dialog_, font);
    if (font_ != nullptr) {
        DeleteObject(font_);
    }
    font_ = font;
    SetClientSize(dialog_, Scaled(DialogClientWidth, dpi), Scaled(DialogClientHeight, dpi));
    for (const ControlPlace& place : DialogPlaces()) {
        HWND window = Window(place.Which);
        if (window == nullptr) {
            continue;
        }
        const FormRect rect = DialogRect(place.Which);
        int width = Scaled(rect.Width, dpi);
        int height = Scaled(rect.Height, dpi);
        switch (KindOf(place.Which)) {
            case ControlKind::Picture:
                width = height = Scaled(PictureSize, dpi);
                SendMessageW(window, STM_SETICON,
                             reinterpret_cast<WPARAM>(LoadPicture(PictureId(place.Glyph), width)), 0);
                break;
            case ControlKind::DropDownList:
                // The closed field as high as the design's, its list below it.
                SendMessageW(window, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), height - Scaled(6, dpi));
                height *= DropDownRows;
                break;
            case ControlKind::ImageButton:
                if (place.Glyph != nullptr) {
                    const int glyph = Scaled(GlyphSize, dpi);
                    SendMessageW(window, BM_SETIMAGE, IMAGE_ICON,
                                 reinterpret_cast<LPARAM>(LoadPicture(PictureId(place.Glyph), glyph)));
                }
                break;
            default:
                break;
        }
        SetWindowPos(window, nullptr, Scaled(rect.Left, dpi), Scaled(rect.Top, dpi), width, height,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

void DialogControls::Render(const FormState& form) {
    rendering_ = true;
    for (int index = 0; index < ControlCount; ++index) {
        const Control control = ControlAt(index);
        HWND window = Window(control);
        if (window == nullptr) {
            continue;
        }
        const bool enabled = IsEnabled(form, control);
        if ((IsWindowEnabled(window) != FALSE) != enabled) {
            EnableWindow(window, enabled);
        }
        // The window's own flag: IsWindowVisible is false for every control while the dialog is hidden.
        const bool shown = IsShown(form, control);
        if (((GetWindowLongPtrW(window, GWL_STYLE) & WS_VISIBLE) != 0) != shown) {
            ShowWindow(window, shown ? SW_SHOWNA : SW_HIDE);
        }
        switch (KindOf(control)) {
            case ControlKind::CheckBox:
            case ControlKind::RadioButton:
                SendMessageW(window, BM_SETCHECK, IsChecked(form, control) ? BST_CHECKED : BST_UNCHECKED, 0);
                break;
            case ControlKind::Edit: {
                const std::string text = TextOf(form, control);
                if (WindowText(window) != text) {
                    SetWindowTextW(window, Wide(text).c_str());
                }
                break;
            }
            case ControlKind::DropDownList: {
                const int selection = SelectionOf(form, control);
                if (static_cast<int>(SendMessageW(window, CB_GETCURSEL, 0, 0)) != selection) {
                    SendMessageW(window, CB_SETCURSEL, static_cast<WPARAM>(selection), 0);
                }
                break;
            }
            default:
                break;
        }
    }
    rendering_ = false;
}

std::string WindowText(WindowHandle window) {
    const int length = GetWindowTextLengthW(window);
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    GetWindowTextW(window, text.data(), length + 1);
    text.resize(static_cast<size_t>(length));
    return Utf8(text);
}
