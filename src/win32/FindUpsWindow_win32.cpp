#include <windows.h>
// After windows.h, whose types it uses.
#include <commctrl.h>

#include <algorithm>

#include "base/TextUtf16_win32.h"
#include "base/Trace.h"
#include "win32/FindUpsWindow.h"
#include "win32/ResourceIds.h"

namespace ondravel {

namespace {

// From the identification's thread: a line's result is waiting (TakeArrived); the identification is over.
constexpr UINT FinderLineMessage = WM_APP + 11;
constexpr UINT FinderOverMessage = WM_APP + 12;

}  // namespace

struct FindUpsWindowProc {
    static INT_PTR CALLBACK Handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_INITDIALOG) {
            auto* self = reinterpret_cast<FindUpsWindow*>(lParam);
            SetWindowLongPtrW(window, DWLP_USER, lParam);
            self->window_ = window;
            self->Init();
            return TRUE;  // the focus to the first control: the list
        }
        auto* self = reinterpret_cast<FindUpsWindow*>(GetWindowLongPtrW(window, DWLP_USER));
        if (self == nullptr) {
            return FALSE;
        }
        switch (message) {
            case FinderLineMessage:
                self->TakeArrived();
                return TRUE;
            case FinderOverMessage:
                self->thread_.Join();  // its last act was to post this
                self->running_ = false;
                self->ShowState();
                return TRUE;
            case WM_COMMAND:
                if (LOWORD(wParam) == IDOK) {
                    self->Use();  // Enter, or the Use button
                } else if (LOWORD(wParam) == IDCANCEL) {
                    self->Cancel();  // Escape, or the Cancel button
                }
                return TRUE;
            case WM_NOTIFY: {
                const auto* notice = reinterpret_cast<const NMHDR*>(lParam);
                if (notice->idFrom == IDC_FINDER_LIST && notice->code == NM_DBLCLK) {
                    self->Use();
                } else if (notice->idFrom == IDC_FINDER_LIST && notice->code == LVN_ITEMCHANGED) {
                    self->ShowState();
                }
                return TRUE;
            }
            case WM_CLOSE:
                self->Close();  // the close box: closed at once, whatever runs
                return TRUE;
            default:
                return FALSE;
        }
    }
};

FindUpsWindow::FindUpsWindow(std::vector<FoundLine> lines, DownloadEnvironment& environment,
                             std::chrono::steady_clock::time_point quietUntil)
    : lines_(std::move(lines)), environment_(environment), quietUntil_(quietUntil) {}

bool FindUpsWindow::Run(WindowHandle owner) {
    const INT_PTR result = DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_FINDUPS), owner,
                                           FindUpsWindowProc::Handle, reinterpret_cast<LPARAM>(this));
    cancel_.Request();
    thread_.Join();  // what it posts to the window that is gone is dropped
    window_ = nullptr;
    return result == IDOK && picked_ >= 0;
}

void FindUpsWindow::Init() {
    SetWindowTextW(window_, Wide(FinderTitle).c_str());
    SetDlgItemTextW(window_, IDOK, Wide(FinderUseText).c_str());
    SetDlgItemTextW(window_, IDCANCEL, Wide(FinderCancelText).c_str());
    HWND list = GetDlgItem(window_, IDC_FINDER_LIST);
    SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
    const std::vector<std::string>& titles = FinderColumnTitles();
    for (size_t column = 0; column < titles.size(); ++column) {
        std::wstring title = Wide(titles[column]);
        LVCOLUMNW item = {};
        item.mask = LVCF_TEXT | LVCF_SUBITEM;
        item.pszText = title.data();
        item.iSubItem = static_cast<int>(column);
        SendMessageW(list, LVM_INSERTCOLUMNW, column, reinterpret_cast<LPARAM>(&item));
    }
    for (size_t index = 0; index < lines_.size(); ++index) {
        LVITEMW item = {};
        item.mask = LVIF_TEXT;
        item.iItem = static_cast<int>(index);
        item.pszText = const_cast<wchar_t*>(L"");
        SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
        ShowLine(index);
    }
    SendDlgItemMessageW(window_, IDC_FINDER_BAR, PBM_SETRANGE32, 0, static_cast<LPARAM>(lines_.size()));
    for (const FoundLine& line : lines_) {
        running_ = running_ || NeedsIdentifying(line);
    }
    ShowState();
    if (running_) {
        thread_.Start([this] { Identify(); });
    }
}

void FindUpsWindow::Identify() {
    // One line after the other: they share the program's trace, which one download writes at a time.
    // Only the thread reads the lines' targets, which the window never changes.
    for (size_t index = 0; index < lines_.size() && !cancel_.Requested(); ++index) {
        if (!NeedsIdentifying(lines_[index])) {
            continue;
        }
        IdentifyAsk ask;
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            ask.SerialPortQuietUntil = quietUntil_;
        }
        UpsIdentity identity = IdentifyUps(lines_[index].Target, environment_, ProcessTrace(), &cancel_, ask);
        const std::lock_guard<std::mutex> lock(mutex_);
        quietUntil_ = std::max(quietUntil_, identity.SerialPortQuietUntil);
        if (cancel_.Requested()) {
            break;  // cut short: not a result
        }
        arrived_.emplace_back(index, std::move(identity));
        PostMessageW(window_, FinderLineMessage, 0, 0);
    }
    PostMessageW(window_, FinderOverMessage, 0, 0);
}

void FindUpsWindow::TakeArrived() {
    std::vector<std::pair<size_t, UpsIdentity>> arrived;
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        arrived.swap(arrived_);
    }
    for (auto& result : arrived) {
        FoundLine& line = lines_[result.first];
        line.Done = true;
        line.Identity = std::move(result.second);
        ShowLine(result.first);
        if (Current() < 0 && MayPick(line)) {
            // The first line that answered is the one Enter picks, until the user chooses another.
            LVITEMW state = {};
            state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
            state.state = LVIS_SELECTED | LVIS_FOCUSED;
            SendDlgItemMessageW(window_, IDC_FINDER_LIST, LVM_SETITEMSTATE, result.first,
                                reinterpret_cast<LPARAM>(&state));
        }
    }
    ShowState();
}

void FindUpsWindow::ShowLine(size_t index) {
    HWND list = GetDlgItem(window_, IDC_FINDER_LIST);
    const std::vector<std::string> texts = FinderLineTexts(lines_[index]);
    for (size_t column = 0; column < texts.size(); ++column) {
        std::wstring text = Wide(texts[column]);
        LVITEMW item = {};
        item.iSubItem = static_cast<int>(column);
        item.pszText = text.data();
        SendMessageW(list, LVM_SETITEMTEXTW, index, reinterpret_cast<LPARAM>(&item));
    }
    // Each column as wide as its widest text, and never narrower than its title.
    const std::vector<std::string>& titles = FinderColumnTitles();
    for (size_t column = 0; column < texts.size(); ++column) {
        SendMessageW(list, LVM_SETCOLUMNWIDTH, column, LVSCW_AUTOSIZE);
        const std::wstring title = Wide(titles[column]);
        const auto titleWidth = static_cast<int>(
            SendMessageW(list, LVM_GETSTRINGWIDTHW, 0, reinterpret_cast<LPARAM>(title.c_str())));
        const auto width = static_cast<int>(SendMessageW(list, LVM_GETCOLUMNWIDTH, column, 0));
        const int least = titleWidth + 2 * GetSystemMetrics(SM_CXEDGE) + 12;
        if (width < least) {
            SendMessageW(list, LVM_SETCOLUMNWIDTH, column, least);
        }
    }
}

void FindUpsWindow::ShowState() {
    int done = 0;
    for (const FoundLine& line : lines_) {
        done += line.Done ? 1 : 0;
    }
    SendDlgItemMessageW(window_, IDC_FINDER_BAR, PBM_SETPOS, static_cast<WPARAM>(done), 0);
    SetDlgItemTextW(window_, IDC_FINDER_STATUS, Wide(FinderStatusText(lines_, cancelled_)).c_str());
    const int current = Current();
    EnableWindow(GetDlgItem(window_, IDOK), current >= 0 && MayPick(lines_[static_cast<size_t>(current)]));
}

int FindUpsWindow::Current() const {
    return static_cast<int>(SendDlgItemMessageW(window_, IDC_FINDER_LIST, LVM_GETNEXTITEM,
                                                static_cast<WPARAM>(-1), LVNI_SELECTED));
}

void FindUpsWindow::Use() {
    const int current = Current();
    if (current < 0 || !MayPick(lines_[static_cast<size_t>(current)])) {
        return;
    }
    picked_ = current;
    cancel_.Request();
    EndDialog(window_, IDOK);
}

void FindUpsWindow::Cancel() {
    // A running identification is stopped first, the window stays with what was found; once nothing
    // runs, the window closes and the dialog stays as it was.
    if (running_ && !cancelled_) {
        cancelled_ = true;
        cancel_.Request();
        ShowState();
        return;
    }
    Close();
}

void FindUpsWindow::Close() {
    cancelled_ = true;
    cancel_.Request();
    EndDialog(window_, IDCANCEL);
}

}  // namespace ondravel
