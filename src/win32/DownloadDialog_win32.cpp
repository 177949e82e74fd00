#include <windows.h>
// After windows.h, whose types it uses.
#include <commctrl.h>

#include <array>
#include <memory>
#include <string>

#include "app/DownloadUi.h"
#include "form/DialogLayout.h"
#include "form/DialogTexts.h"
#include "form/DownloadForm.h"
#include "form/FormSettings.h"
#include "form/OkSequence.h"
#include "win32/ConsoleClose.h"
#include "win32/ControlIds.h"
#include "win32/DownloadDialog.h"
#include "win32/DownloadThread.h"
#include "win32/FileOpenDialog.h"
#include "win32/MessageBoxes.h"
#include "win32/ProgressWindow.h"
#include "win32/ResourceIds.h"
#include "win32/TextUtf16.h"
#include "win32/WindowDownloadUi.h"

namespace {

// Fixed single border with the system menu and the minimise box; no maximise, no resizing. Not clipping
// its children: the group boxes leave their insides to the dialog's background.
constexpr DWORD DialogStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
constexpr DWORD DialogExStyle = WS_EX_CONTROLPARENT;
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

std::string WindowText(HWND window) {
    const int length = GetWindowTextLengthW(window);
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    GetWindowTextW(window, text.data(), length + 1);
    text.resize(static_cast<size_t>(length));
    return Utf8(text);
}

class DownloadDialog {
  public:
    bool Create();
    void RunMessageLoop();

  private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);

    void CreateControls();
    HWND CreateControl(const ControlPlace& place);
    void SetTabOrder();
    void Layout(unsigned dpi);
    void Render();
    HWND Window(Control control) const { return controls_[static_cast<size_t>(control)]; }

    void Command(int id, int code, HWND from);
    void Clicked(Control control);
    void BtnEventClick();
    void BtnOkClick();
    void DownloadEnded();
    void Close();

    HWND window_ = nullptr;
    std::array<HWND, ControlCount> controls_ = {};
    HFONT font_ = nullptr;
    unsigned dpi_ = DesignDpi;
    bool rendering_ = false;  // the program's own changes to the controls are not the user's input

    FormState form_;
    ProgressWindow progress_;
    std::unique_ptr<WindowDownloadUi> ui_;
    std::unique_ptr<DownloadContext> context_;
    OkDecision run_;
    DownloadThread thread_;  // after what it uses: destroyed (and joined) first
};

bool DownloadDialog::Create() {
    WNDCLASSEXW windowClass = {};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = Procedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hIcon = LoadPicture(IDI_ONDRAVEL, GetSystemMetrics(SM_CXICON));
    windowClass.hIconSm = LoadPicture(IDI_ONDRAVEL, GetSystemMetrics(SM_CXSMICON));
    windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    windowClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    windowClass.lpszClassName = DialogWindowClass;
    if (RegisterClassExW(&windowClass) == 0) {
        return false;
    }
    form_ = OpenDownloadForm();
    window_ = CreateWindowExW(DialogExStyle, DialogWindowClass, Wide(DialogTitle()).c_str(), DialogStyle,
                              CW_USEDEFAULT, CW_USEDEFAULT, DialogClientWidth, DialogClientHeight, nullptr,
                              nullptr, GetModuleHandleW(nullptr), this);
    if (window_ == nullptr) {
        return false;
    }
    ui_ = std::make_unique<WindowDownloadUi>(window_, progress_);
    CreateControls();
    SetTabOrder();
    Layout(WindowDpi(window_));
    Render();
    CenterOnScreen(window_);
    CloseDialogWithConsole(window_);
    ShowWindow(window_, SW_SHOW);
    UpdateWindow(window_);
    return true;
}

HWND DownloadDialog::CreateControl(const ControlPlace& place) {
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
        window_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(ControlId(place.Which))),
        GetModuleHandleW(nullptr), nullptr);
    if (control != nullptr && KindOf(place.Which) == ControlKind::DropDownList) {
        const auto& items = place.Which == Control::ComboBoxSerial ? SerialPortItems() : BaudrateItems();
        for (const std::string& item : items) {
            SendMessageW(control, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Wide(item).c_str()));
        }
    }
    return control;
}

void DownloadDialog::CreateControls() {
    for (const ControlPlace& place : DialogPlaces()) {
        controls_[static_cast<size_t>(place.Which)] = CreateControl(place);
    }
}

void DownloadDialog::SetTabOrder() {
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

void DownloadDialog::Layout(unsigned dpi) {
    dpi_ = dpi;
    HFONT font = MakeDialogFont(dpi);
    SetWindowFonts(window_, font);
    if (font_ != nullptr) {
        DeleteObject(font_);
    }
    font_ = font;
    SetClientSize(window_, Scaled(DialogClientWidth, dpi), Scaled(DialogClientHeight, dpi));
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

void DownloadDialog::Render() {
    rendering_ = true;
    for (int index = 0; index < ControlCount; ++index) {
        const Control control = ControlAt(index);
        HWND window = Window(control);
        if (window == nullptr) {
            continue;
        }
        const bool enabled = IsEnabled(form_, control);
        if ((IsWindowEnabled(window) != FALSE) != enabled) {
            EnableWindow(window, enabled);
        }
        // The window's own flag: IsWindowVisible is false for every control while the dialog is hidden.
        const bool shown = IsShown(form_, control);
        if (((GetWindowLongPtrW(window, GWL_STYLE) & WS_VISIBLE) != 0) != shown) {
            ShowWindow(window, shown ? SW_SHOWNA : SW_HIDE);
        }
        switch (KindOf(control)) {
            case ControlKind::CheckBox:
            case ControlKind::RadioButton:
                SendMessageW(window, BM_SETCHECK, IsChecked(form_, control) ? BST_CHECKED : BST_UNCHECKED, 0);
                break;
            case ControlKind::Edit: {
                const std::string text = TextOf(form_, control);
                if (WindowText(window) != text) {
                    SetWindowTextW(window, Wide(text).c_str());
                }
                break;
            }
            case ControlKind::DropDownList: {
                const int selection = SelectionOf(form_, control);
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

void DownloadDialog::Command(int id, int code, HWND from) {
    const int index = id - FirstControlId;
    if (rendering_ || index < 0 || index >= ControlCount || from == nullptr) {
        return;
    }
    const Control control = ControlAt(index);
    switch (KindOf(control)) {
        case ControlKind::Edit:
            if (code == EN_CHANGE) {
                PutText(form_, control, WindowText(from));
            }
            return;
        case ControlKind::DropDownList:
            if (code == CBN_SELCHANGE) {
                const int selection = static_cast<int>(SendMessageW(from, CB_GETCURSEL, 0, 0));
                PutSelection(form_, control, selection);
                const bool focusOtherPort =
                    control == Control::ComboBoxSerial && ComboBoxSerialChange(form_, selection);
                Render();
                if (focusOtherPort) {
                    SetFocus(Window(Control::EditOtherPort));
                }
            }
            return;
        default:
            if (code == BN_CLICKED) {
                Clicked(control);
            }
            return;
    }
}

void DownloadDialog::Clicked(Control control) {
    if (form_.Locked) {
        return;
    }
    switch (KindOf(control)) {
        case ControlKind::RadioButton:
            ClickRadio(form_, control);
            break;
        case ControlKind::CheckBox:
            if (control == Control::CheckBoxMaxSpeed) {
                CheckBoxMaxSpeedClick(form_, !IsChecked(form_, control));
            } else {
                PutChecked(form_, control, !IsChecked(form_, control));
            }
            break;
        default:
            switch (control) {
                case Control::BtnEvent:
                    BtnEventClick();
                    break;
                case Control::BtnAdvanced:
                    BtnAdvancedClick(form_);
                    break;
                case Control::BtnOk:
                    BtnOkClick();
                    return;
                case Control::BtnCancel:
                    Close();
                    return;
                default:
                    break;
            }
            break;
    }
    Render();
}

void DownloadDialog::BtnEventClick() {
    const EventFileRequest request = ::BtnEventClick(form_);
    std::string chosen;
    if (AskFileName(window_, request.Title, request.Folder, request.FileName, &chosen)) {
        EventFileChosen(form_, chosen);
    }
}

void DownloadDialog::BtnOkClick() {
    OkDecision decision = ::BtnOkClick(form_, *ui_);
    if (decision.Result != OkResult::Run) {
        Render();
        if (decision.Result == OkResult::Refused) {
            SetFocus(Window(Control::EditEvent));
        }
        return;
    }
    run_ = decision;
    context_ = std::make_unique<DownloadContext>();
    context_->Choices = run_.Choices;
    Render();  // locked: no input is taken until the download has ended
    const bool started = thread_.Start(
        [this] { return RunDownloadProcedure(run_.Procedure, *context_, *ui_, run_.BaseName); }, window_);
    if (!started) {
        DownloadEnded();
    }
}

void DownloadDialog::DownloadEnded() {
    bool threw = false;
    std::string failure;
    const DownloadOutcome outcome = thread_.Finish(&threw, &failure);
    progress_.Release();
    const AfterDownload after = DecideAfterDownload(form_, run_, outcome, threw, failure);
    Render();
    if (!after.BoxText.empty()) {
        ShowMessageBox(after.BoxText, after.BoxCaption, MessageIcon::Error);
    }
    if (after.Close) {
        Close();
    }
}

void DownloadDialog::Close() {
    if (thread_.IsRunning()) {
        return;  // the download uses this dialog's data until it ends
    }
    CloseDownloadForm(form_);  // its result is not shown: the next run starts from the defaults
    DialogClosed();
    DestroyWindow(window_);
}

LRESULT DownloadDialog::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == DownloadUiCallMessage) {
        ui_->CarryOut(lParam);
        return 0;
    }
    if (message == DownloadEndedMessage) {
        DownloadEnded();
        return 0;
    }
    switch (message) {
        case WM_COMMAND:
            if (LOWORD(wParam) == IDOK && lParam == 0) {
                // Enter: the default button.
                Clicked(Control::BtnOk);
            } else {
                // Escape (IDCANCEL) has no button of its own: the dialog closes through Ok, Cancel or
                // its close box only.
                Command(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam));
            }
            return 0;
        case DM_GETDEFID:
            return MAKELRESULT(ControlId(Control::BtnOk), DC_HASDEFID);
        case WM_CTLCOLORSTATIC:
            // Labels, check boxes and radio buttons on the dialog's own face; read-only edits as the
            // system draws them.
            if (reinterpret_cast<HWND>(lParam) != Window(Control::EditEvent)) {
                SetBkMode(reinterpret_cast<HDC>(wParam), TRANSPARENT);
                return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
            }
            break;
        case WM_DPICHANGED: {
            Layout(HIWORD(wParam));
            const RECT* suggested = reinterpret_cast<const RECT*>(lParam);
            SetWindowPos(window_, nullptr, suggested->left, suggested->top,
                         suggested->right - suggested->left, suggested->bottom - suggested->top,
                         SWP_NOZORDER | SWP_NOACTIVATE);
            return 0;
        }
        case WM_CLOSE:
            Close();
            return 0;
        case WM_DESTROY:
            ui_->Abandon();
            progress_.Release();
            PostQuitMessage(0);
            return 0;
        default:
            break;
    }
    return DefWindowProcW(window_, message, wParam, lParam);
}

LRESULT CALLBACK DownloadDialog::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        auto* dialog = static_cast<DownloadDialog*>(create->lpCreateParams);
        dialog->window_ = window;
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(dialog));
    }
    auto* dialog = reinterpret_cast<DownloadDialog*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (dialog == nullptr || dialog->ui_ == nullptr) {
        return DefWindowProcW(window, message, wParam, lParam);
    }
    return dialog->Handle(message, wParam, lParam);
}

void DownloadDialog::RunMessageLoop() {
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (!IsDialogMessageW(window_, &message)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    if (font_ != nullptr) {
        DeleteObject(font_);
        font_ = nullptr;
    }
}

}  // namespace

bool RunDownloadDialog() {
    DownloadDialog dialog;
    if (!dialog.Create()) {
        return false;
    }
    dialog.RunMessageLoop();
    return true;
}
