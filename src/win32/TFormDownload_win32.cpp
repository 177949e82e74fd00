#include <windows.h>

#include <chrono>
#include <memory>
#include <string>

#include "base/TextUtf16_win32.h"
#include "base/Trace.h"
#include "download/DownloadUi.h"
#include "form/DialogLayout.h"
#include "form/DialogTexts.h"
#include "form/DownloadForm.h"
#include "form/FormSettings.h"
#include "form/FoundUps.h"
#include "form/OkSequence.h"
#include "link/SerialPortList.h"
#include "link/SystemEnvironment.h"
#include "win32/ConsoleClose.h"
#include "win32/ControlIds.h"
#include "win32/DialogControls.h"
#include "win32/DialogProgress.h"
#include "win32/DownloadWorker.h"
#include "win32/FileOpenDialog.h"
#include "win32/FindUpsWindow.h"
#include "win32/MessageBoxes.h"
#include "win32/ResourceIds.h"
#include "win32/TFormDownload.h"
#include "win32/WindowDownloadUi.h"

namespace ondravel {

namespace {

// Fixed single border with the system menu and the minimise box; no maximise, no resizing. Not clipping
// its children: the group boxes leave their insides to the dialog's background.
constexpr DWORD DialogStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
constexpr DWORD DialogExStyle = WS_EX_CONTROLPARENT;

// What Windows shows beside the program when a logoff or shutdown waits for a running download.
const char* const SessionBlockReasonText =
    "A UPS history download is running; its files are not complete yet.";

class TFormDownload {
  public:
    bool Create();
    void RunMessageLoop();

  private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);

    void Render() { controls_.Render(form_); }
    HWND Window(Control control) const { return controls_.Window(control); }

    void Command(int id, int code, HWND from);
    void Clicked(Control control);
    void PortFieldCommand(Control control, int code, HWND from);
    void BtnEventClick();
    // "Find UPS..." (the system menu, Ctrl+F): the finder window; a picked line sets the link, the port
    // and the family.
    void FindUpsClick();
    bool IsFindUpsKey(const MSG& message) const;
    void BtnOkClick();
    void DownloadEnded();
    void Close();

    HWND window_ = nullptr;
    HWND lastFocus_ = nullptr;  // the control that had the keyboard focus when the dialog lost it
    DialogControls controls_;

    FormState form_;
    TFormProgress progress_;
    std::unique_ptr<WindowDownloadUi> ui_;
    std::unique_ptr<DownloadContext> context_;
    OkDecision run_;
    // Until when a serial port the finder asked may still answer: the next download waits for it.
    std::chrono::steady_clock::time_point serialQuietUntil_{};
    // What the downloads run on: the machine's own.
    SystemEnvironment environment_;
    DownloadWorker worker_;  // after what it uses: destroyed (and joined) first
};

bool TFormDownload::Create() {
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
    controls_.Create(window_);
    // "Find UPS..." without a control of its own: an item of the system menu, with its shortcut.
    HMENU systemMenu = GetSystemMenu(window_, FALSE);
    const std::string item = std::string(FindUpsMenuText) + "\t" + FindUpsShortcutText;
    AppendMenuW(systemMenu, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(systemMenu, MF_STRING, FindUpsCommandId, Wide(item).c_str());
    controls_.Layout(WindowDpi(window_));
    Render();
    CenterOnScreen(window_);
    CloseDialogWithConsole(window_);
    ShowWindow(window_, SW_SHOW);
    UpdateWindow(window_);
    return true;
}

void TFormDownload::Command(int id, int code, HWND from) {
    const int index = id - FirstControlId;
    if (controls_.Rendering() || index < 0 || index >= ControlCount || from == nullptr) {
        return;
    }
    const Control control = ControlAt(index);
    switch (KindOf(control)) {
        case ControlKind::Edit:
            if (PlaceOf(control).Style & ControlStyle::OffersPorts) {
                PortFieldCommand(control, code, from);
            } else if (code == EN_CHANGE) {
                PutText(form_, control, WindowText(from));
            }
            return;
        case ControlKind::RadioButton:
            // The focus came to an unset button: by the arrow keys (the dialog manager moves the focus
            // within the pair) or by a click, which then follows. Either way the button is chosen.
            if (code == BN_CLICKED ||
                (code == BN_SETFOCUS && SendMessageW(from, BM_GETCHECK, 0, 0) != BST_CHECKED)) {
                Clicked(control);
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

void TFormDownload::PortFieldCommand(Control control, int code, HWND from) {
    switch (code) {
        case CBN_EDITCHANGE:
            PutText(form_, control, WindowText(from));
            break;
        case CBN_SELCHANGE: {
            // A port picked from the list: the field shows it only once this notification is over.
            const auto index = static_cast<int>(SendMessageW(from, CB_GETCURSEL, 0, 0));
            if (index >= 0) {
                PutText(form_, control, ListItemText(from, index));
            }
            break;
        }
        case CBN_DROPDOWN:
            controls_.ListPresentPorts(from);  // the ports present as the list opens
            break;
        default:
            break;
    }
}

void TFormDownload::Clicked(Control control) {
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

void TFormDownload::BtnEventClick() {
    const EventFileRequest request = ondravel::BtnEventClick(form_);
    std::string chosen;
    if (AskFileName(window_, request.Title, request.Folder, request.FileName, &chosen)) {
        EventFileChosen(form_, chosen);
    }
}

void TFormDownload::FindUpsClick() {
    if (form_.Locked || worker_.IsRunning()) {
        return;
    }
    FindUpsWindow finder(FinderLines(ListSerialPorts(), form_), environment_, serialQuietUntil_);
    const bool picked = finder.Run(window_);
    serialQuietUntil_ = finder.SerialPortQuietUntil();
    if (picked) {
        PickFoundLine(form_, finder.Picked());
    }
    Render();
    // The control that had the focus may be disabled by the pick (the port field, once the network is
    // chosen): the focus moves on, as a dialog moves it, so that Enter and Tab keep working.
    HWND focus = GetFocus();
    if (focus == nullptr || !IsWindowEnabled(focus) || !IsWindowVisible(focus)) {
        HWND next = GetNextDlgTabItem(window_, nullptr, FALSE);
        if (next != nullptr) {
            SetFocus(next);
        }
    }
}

bool TFormDownload::IsFindUpsKey(const MSG& message) const {
    // Ctrl+F (neither Alt nor Shift) on the dialog or one of its controls.
    return message.message == WM_KEYDOWN && message.wParam == 'F' && GetKeyState(VK_CONTROL) < 0 &&
           GetKeyState(VK_MENU) >= 0 && GetKeyState(VK_SHIFT) >= 0 &&
           (message.hwnd == window_ || IsChild(window_, message.hwnd));
}

void TFormDownload::BtnOkClick() {
    OkDecision decision = ondravel::BtnOkClick(form_, *ui_);
    if (decision.Result != PlanResult::Run) {
        Render();
        if (decision.Result == PlanResult::Refused) {
            SetFocus(Window(Control::EditEvent));
        }
        return;
    }
    run_ = decision;
    context_ = std::make_unique<DownloadContext>(ProcessTrace(), environment_);
    context_->SerialPortQuietUntil = serialQuietUntil_;
    Render();  // locked: no input is taken until the download has ended
    const bool started = worker_.Start([this] { return RunPlannedDownload(run_, *context_, *ui_); }, window_);
    if (!started) {
        DownloadEnded();
    }
}

void TFormDownload::DownloadEnded() {
    bool threw = false;
    std::string failure;
    const DownloadOutcome outcome = worker_.Finish(&threw, &failure);
    ShutdownBlockReasonDestroy(window_);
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

void TFormDownload::Close() {
    if (worker_.IsRunning()) {
        // The download uses this dialog's data until it ends, so the dialog stays. A close that comes
        // from the console or the session ends the process within seconds all the same: the settings
        // are stored now rather than lost.
        CloseDownloadForm(form_);
        SettingsStored();
        return;
    }
    CloseDownloadForm(form_);  // its result is not shown: the next run starts from the defaults
    DialogClosed();
    DestroyWindow(window_);
}

LRESULT TFormDownload::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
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
            } else if (LOWORD(wParam) == IDCANCEL && lParam == 0) {
                // Escape: Cancel (no control has that id, so the dialog manager names none).
                Clicked(Control::BtnCancel);
            } else {
                Command(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam));
            }
            return 0;
        case WM_SYSCOMMAND:
            if ((wParam & 0xFFF0) == FindUpsCommandId) {
                FindUpsClick();
                return 0;
            }
            break;
        case DM_GETDEFID:
            return MAKELRESULT(ControlId(Control::BtnOk), DC_HASDEFID);
        case WM_CTLCOLORSTATIC:
            // Labels, check boxes and radio buttons on the dialog's own face; read-only edits as the
            // system draws them.
            if (reinterpret_cast<HWND>(lParam) != Window(Control::EditEvent)) {
                return FaceBackground(reinterpret_cast<HDC>(wParam));
            }
            break;
        case WM_DPICHANGED:
            controls_.Layout(HIWORD(wParam));
            MoveToSuggestedRect(window_, lParam);
            return 0;
        case WM_ACTIVATE:
            // As a dialog does: the focus goes back to the control that had it, at first to the first
            // control in the tab order.
            if (LOWORD(wParam) == WA_INACTIVE) {
                HWND focus = GetFocus();
                lastFocus_ = focus != nullptr && IsChild(window_, focus) ? focus : nullptr;
            }
            break;
        case WM_SETFOCUS: {
            HWND focus = lastFocus_ != nullptr && IsWindowEnabled(lastFocus_) && IsWindowVisible(lastFocus_)
                             ? lastFocus_
                             : GetNextDlgTabItem(window_, nullptr, FALSE);
            if (focus != nullptr) {
                SetFocus(focus);
            }
            return 0;
        }
        case WM_NEXTDLGCTL: {
            // The dialog manager's move of the focus, as a dialog box makes it: to the given control, or
            // to the next (previous) tab stop. An access key of a label comes this way: the focus goes to
            // the label, then on to the control after it.
            HWND target = LOWORD(lParam) != 0 ? reinterpret_cast<HWND>(wParam)
                                              : GetNextDlgTabItem(window_, GetFocus(), wParam != 0);
            if (target != nullptr && IsChild(window_, target)) {
                SetFocus(target);
                if (SendMessageW(target, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) {
                    SendMessageW(target, EM_SETSEL, 0, -1);  // an edit reached by the keyboard: all its text
                }
            }
            return 0;
        }
        case WM_CLOSE:
            Close();
            return 0;
        case WM_QUERYENDSESSION:
            // Logoff or shutdown: the settings are stored as a close would; a running download asks
            // Windows to wait, and says why, since ending it now leaves its files incomplete.
            CloseDownloadForm(form_);
            if (worker_.IsRunning()) {
                ShutdownBlockReasonCreate(window_, Wide(SessionBlockReasonText).c_str());
                return FALSE;
            }
            return TRUE;
        case WM_ENDSESSION:
            if (wParam != FALSE) {
                CloseDownloadForm(form_);  // the session ends: the process is ended after this
            }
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

LRESULT CALLBACK TFormDownload::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        auto* dialog = static_cast<TFormDownload*>(create->lpCreateParams);
        dialog->window_ = window;
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(dialog));
    }
    auto* dialog = reinterpret_cast<TFormDownload*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (dialog == nullptr || dialog->ui_ == nullptr) {
        return DefWindowProcW(window, message, wParam, lParam);
    }
    return dialog->Handle(message, wParam, lParam);
}

void TFormDownload::RunMessageLoop() {
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (IsFindUpsKey(message)) {
            FindUpsClick();
        } else if (!IsDialogMessageW(window_, &message)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
}

}  // namespace

bool RunDownloadDialog() {
    TFormDownload dialog;
    if (!dialog.Create()) {
        return false;
    }
    dialog.RunMessageLoop();
    return true;
}

}  // namespace ondravel
