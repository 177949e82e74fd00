#include <windows.h>

#include <string>
#include <vector>

#include "base/TextUtf16_win32.h"
#include "form/DialogLayout.h"
#include "form/DialogTexts.h"
#include "link/SerialPortList.h"
#include "win32/ControlIds.h"
#include "win32/DialogControls.h"

namespace ondravel {

namespace {

constexpr int GlyphSize = 16;
constexpr int PictureSize = 32;
// A drop-down list's window is as high as its open list; the design's height is the closed field's.
constexpr int DropDownRows = 10;

// True for the second button of a radio pair: the one control that continues a group instead of
// starting one.
bool ContinuesGroup(Control control) {
    for (const auto& pair : RadioPairs()) {
        if (pair.second == control) {
            return true;
        }
    }
    return false;
}

bool OffersPorts(Control control) {
    return (PlaceOf(control).Style & ControlStyle::OffersPorts) != 0;
}

// The items of a drop-down list.
std::vector<std::string> ListItems(HWND list) {
    std::vector<std::string> items;
    const auto count = static_cast<int>(SendMessageW(list, CB_GETCOUNT, 0, 0));
    for (int index = 0; index < count; ++index) {
        items.push_back(ListItemText(list, index));
    }
    return items;
}

}  // namespace

void DialogControls::Create(WindowHandle dialog) {
    dialog_ = dialog;
    for (const ControlPlace& place : DialogPlaces()) {
        controls_[static_cast<size_t>(place.Which)] = CreateControl(place);
    }
}

HWND DialogControls::CreateControl(const ControlPlace& place) {
    const wchar_t* windowClass = L"STATIC";
    // Every control starts a group of the dialog manager's but the second button of a radio pair: the
    // arrow keys then move between the two buttons of a pair and nowhere else.
    DWORD style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | (ContinuesGroup(place.Which) ? 0 : WS_GROUP);
    DWORD extended = 0;
    // Captions with their access keys; an edit's first text as it is.
    std::string caption = CaptionWithAccessKey(place.Which);
    switch (KindOf(place.Which)) {
        case ControlKind::Dialog:
        case ControlKind::Panel:
            return nullptr;  // a borderless container: its controls are placed in the dialog itself
        case ControlKind::ProgressBar:
            return nullptr;  // none in the dialog's design
        case ControlKind::GroupBox:
            windowClass = L"BUTTON";
            style |= BS_GROUPBOX;
            break;
        case ControlKind::Picture:
            style |= SS_ICON | SS_CENTERIMAGE;
            break;
        case ControlKind::Label:
            if (BuddyOf(place.Which) == Control::Dialog) {
                style |= SS_NOPREFIX;  // a label that names no control has no access key
            }
            if (place.Style & ControlStyle::CentredWrapped) {
                style |= SS_CENTER;
            } else {
                style |= SS_LEFTNOWORDWRAP;
            }
            break;
        case ControlKind::Edit:
            caption = place.Caption;
            if (OffersPorts(place.Which)) {
                // A field to type in with the list of the ports present below it (Alt+Down or F4
                // opens it; Up and Down pick from it while it is closed).
                windowClass = L"COMBOBOX";
                style |= WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN | CBS_AUTOHSCROLL;
                break;
            }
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
            // Set and cleared by the form; only the set button of a pair is a tab stop (Render). It
            // tells when it gets the focus: the arrow keys select the button they move to.
            style |= BS_RADIOBUTTON | BS_NOTIFY;
            break;
        case ControlKind::ImageButton:
            windowClass = L"BUTTON";
            style |=
                WS_TABSTOP | ((place.Style & ControlStyle::DefaultButton) ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
            break;
    }
    HWND control = CreateWindowExW(extended, windowClass, Wide(caption).c_str(), style, 0, 0, 0, 0, dialog_,
                                   reinterpret_cast<HMENU>(static_cast<INT_PTR>(ControlId(place.Which))),
                                   GetModuleHandleW(nullptr), nullptr);
    if (control != nullptr && KindOf(place.Which) == ControlKind::DropDownList) {
        const auto& items = place.Which == Control::ComboBoxSerial ? SerialPortItems() : BaudrateItems();
        for (const std::string& item : items) {
            SendMessageW(control, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Wide(item).c_str()));
        }
    }
    if (control != nullptr && OffersPorts(place.Which)) {
        ListPresentPorts(control);
    }
    return control;
}

void DialogControls::ListPresentPorts(WindowHandle field) {
    const std::vector<std::string> ports = SerialPortChoices(ListSerialPorts());
    if (ports == ListItems(field)) {
        return;  // the text, and where the user is in it, stay untouched
    }
    // Emptying the list empties the field too: its text comes back, unannounced.
    const bool rendering = rendering_;
    rendering_ = true;
    const std::string text = WindowText(field);
    SendMessageW(field, CB_RESETCONTENT, 0, 0);
    for (const std::string& port : ports) {
        SendMessageW(field, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Wide(port).c_str()));
    }
    SetWindowTextW(field, Wide(text).c_str());
    rendering_ = rendering;
}

void DialogControls::Arrange(const FormState& form) {
    // The order of the children is the order Tab visits them in: the form's tab order, but each radio
    // pair side by side (the dialog manager's groups are runs of siblings) at the place of its set
    // button, so that Tab reaches the pair where the form's order has that button. A label goes just
    // before the control it names (its access key moves the focus to the next tab stop). The group
    // boxes go last, so that the controls inside them are drawn over their frames.
    std::vector<Control> order;
    for (Control control : TabOrder()) {
        bool paired = false;
        for (const auto& pair : RadioPairs()) {
            if (control == pair.first || control == pair.second) {
                paired = true;
                if (control == (IsChecked(form, pair.second) ? pair.second : pair.first)) {
                    order.push_back(pair.first);
                    order.push_back(pair.second);
                }
            }
        }
        if (paired) {
            continue;
        }
        for (const ControlPlace& place : DialogPlaces()) {
            if (BuddyOf(place.Which) == control) {
                order.push_back(place.Which);
            }
        }
        order.push_back(control);
    }
    if (order == arranged_) {
        return;
    }
    arranged_ = order;
    HWND previous = HWND_TOP;
    for (Control control : order) {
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
    ReplaceDialogFont(dialog_, dpi, &font_);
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
            case ControlKind::Edit:
            case ControlKind::DropDownList:
                if (KindOf(place.Which) == ControlKind::Edit && !OffersPorts(place.Which)) {
                    break;
                }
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
            if (shown && OffersPorts(control)) {
                ListPresentPorts(window);  // the ports present now, as the field opens
            }
            ShowWindow(window, shown ? SW_SHOWNA : SW_HIDE);
        }
        switch (KindOf(control)) {
            case ControlKind::CheckBox:
                SendMessageW(window, BM_SETCHECK, IsChecked(form, control) ? BST_CHECKED : BST_UNCHECKED, 0);
                break;
            case ControlKind::RadioButton: {
                // The set button of a pair is its tab stop, as the dialog manager expects of a group of
                // radio buttons.
                const bool checked = IsChecked(form, control);
                SendMessageW(window, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
                const LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE);
                const LONG_PTR wanted =
                    checked ? (style | WS_TABSTOP) : (style & ~static_cast<LONG_PTR>(WS_TABSTOP));
                if (wanted != style) {
                    SetWindowLongPtrW(window, GWL_STYLE, wanted);
                }
                break;
            }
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
    Arrange(form);
    rendering_ = false;
}

std::string WindowText(WindowHandle window) {
    const int length = GetWindowTextLengthW(window);
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    GetWindowTextW(window, text.data(), length + 1);
    text.resize(static_cast<size_t>(length));
    return Utf8(text);
}

std::string ListItemText(WindowHandle list, int index) {
    const auto length = static_cast<int>(SendMessageW(list, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0));
    if (length < 0) {
        return std::string();  // CB_ERR: no such item
    }
    std::wstring item(static_cast<size_t>(length) + 1, L'\0');
    SendMessageW(list, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(item.data()));
    item.resize(static_cast<size_t>(length));
    return Utf8(item);
}

}  // namespace ondravel
