// Drives the window program ondravel.exe from outside, as its test does under Wine: finds the dialog,
// the progress window and message boxes by their window classes, and the dialog's controls by their
// ids, and sends them the messages a user's clicks and keys would. Runs its commands in order:
//
//   wait-dialog S          until the download dialog is shown (at most S seconds)
//   click NAME             a click on the control (BtnOk, RadioButtonNetwork, CheckBoxMaxSpeed, ...)
//   select NAME INDEX      the user picks item INDEX of a drop-down list
//   text NAME TEXT         the user types TEXT into an edit (replacing what it held)
//   state                  one line per control: name, enabled, shown, ticked, selection, text
//   tab-order              whether Tab visits the enabled, shown controls in the form's tab order
//   wait-progress S        until a progress window is shown; prints its title and its owner
//   close-progress         sends WM_CLOSE to the progress window; prints whether it is still open
//   wait-advance S         until a progress window's bar has come a third of its way
//   wait-box S             until a message box is shown; prints its caption and text
//   answer-box ID          presses button ID (1 OK, 6 Yes, 7 No) of the message box
//   wait-gone S            until the dialog has gone
//   close                  sends WM_CLOSE to the dialog (its close box)
//   end-session            asks the dialog whether the session may end (WM_QUERYENDSESSION, as at a
//                          logoff); prints its answer: "end-session allowed=0" or "=1"
//   sizes DPI              the dialog's client size against its design scaled to DPI, and whether
//                          every shown control lies inside the client area
//   focus                  the control that has the keyboard focus (a drop-down field's own edit counts
//                          as the field)
//   items NAME             the items of a drop-down list or field, one line
//   system-menu            opens the dialog's system menu, as Alt+Space does (for a window manager that
//                          keeps Alt+Space for its own menu)
//
// Prints what it finds on standard output; exits 1 when something waited for does not come.

#include <windows.h>
// After windows.h, whose types it uses.
#include <commctrl.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "form/DialogLayout.h"
#include "form/FormControls.h"
#include "win32/ControlIds.h"

using namespace ondravel;

namespace {

HWND dialog = nullptr;
HWND progress = nullptr;
HWND box = nullptr;

std::string Utf8(const std::wstring& text) {
    if (text.empty()) {
        return std::string();
    }
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                         nullptr, nullptr);
    std::string narrow(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), narrow.data(), size, nullptr,
                        nullptr);
    return narrow;
}

std::wstring Wide(const std::string& text) {
    const int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), size);
    return wide;
}

std::string TextOf(HWND window) {
    wchar_t text[1024] = {};
    // WM_GETTEXT works across processes (GetWindowText does not, for another program's controls).
    SendMessageTimeoutW(window, WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 2000,
                        nullptr);
    return Utf8(text);
}

// A shown top-level window of `windowClass`, or null.
HWND Shown(const wchar_t* windowClass) {
    HWND window = nullptr;
    while ((window = FindWindowExW(nullptr, window, windowClass, nullptr)) != nullptr) {
        if (IsWindowVisible(window)) {
            return window;
        }
    }
    return nullptr;
}

HWND WaitFor(const wchar_t* windowClass, double seconds) {
    const DWORD deadline = GetTickCount() + static_cast<DWORD>(seconds * 1000);
    for (;;) {
        if (HWND window = Shown(windowClass)) {
            return window;
        }
        if (static_cast<LONG>(GetTickCount() - deadline) >= 0) {
            return nullptr;
        }
        Sleep(20);
    }
}

// The pixels of a window's client area as drawn, or of `icon` drawn on the colour of that area's
// first pixel when `icon` is given.
std::vector<COLORREF> Pixels(HWND window, HICON icon) {
    RECT area = {};
    GetClientRect(window, &area);
    const int width = area.right, height = area.bottom;
    // From the screen: another program's window shows there what it has drawn.
    POINT corner = {0, 0};
    ClientToScreen(window, &corner);
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, screen, corner.x, corner.y, SRCCOPY);
    if (icon != nullptr) {
        HBRUSH background = CreateSolidBrush(GetPixel(memory, 0, 0));
        FillRect(memory, &area, background);
        DeleteObject(background);
        DrawIconEx(memory, 0, 0, icon, width, height, 0, nullptr, DI_NORMAL);
    }
    std::vector<COLORREF> pixels;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            pixels.push_back(GetPixel(memory, x, y));
        }
    }
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return pixels;
}

// What the screen shows at the middle of `window`: that window's class and caption, or another's when
// something lies over it. Said after an icon not told, so that a failure names what covered it.
std::string AtMiddleOf(HWND window) {
    RECT area = {};
    GetWindowRect(window, &area);
    const POINT middle = {(area.left + area.right) / 2, (area.top + area.bottom) / 2};
    HWND top = WindowFromPoint(middle);
    if (top == window) {
        return "the icon itself";
    }
    wchar_t windowClass[256] = {};
    GetClassNameW(top, windowClass, 256);
    return "window of class " + Utf8(windowClass) + " \"" + TextOf(top) + "\"";
}

// Which of the system's icons a message box shows, told by what it draws: an icon's handle belongs
// to the program that loaded it. "other" is followed by what lies at the icon's middle.
std::string IconName(HWND picture) {
    if (picture == nullptr || !IsWindowVisible(picture)) {
        return "none";
    }
    const struct {
        const wchar_t* id;
        const char* name;
    } icons[] = {{reinterpret_cast<const wchar_t*>(IDI_HAND), "error"},
                 {reinterpret_cast<const wchar_t*>(IDI_ASTERISK), "information"},
                 {reinterpret_cast<const wchar_t*>(IDI_QUESTION), "question"},
                 {reinterpret_cast<const wchar_t*>(IDI_EXCLAMATION), "warning"}};
    // A loaded machine may draw the box late, or another window may lie over it for a while: look
    // again, the box raised above every other window, until it shows one of the system's icons.
    const DWORD deadline = GetTickCount() + 15000;
    for (;;) {
        Sleep(200);
        const std::vector<COLORREF> shown = Pixels(picture, nullptr);
        for (const auto& icon : icons) {
            if (Pixels(picture, LoadIconW(nullptr, icon.id)) == shown) {
                return icon.name;
            }
        }
        if (static_cast<LONG>(GetTickCount() - deadline) >= 0) {
            return "other (at its middle: " + AtMiddleOf(picture) + ")";
        }
        SetWindowPos(GetParent(picture), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
}

bool ControlNamed(const std::string& name, Control* control) {
    for (int index = 0; index < ControlCount; ++index) {
        if (name == ControlName(ControlAt(index))) {
            *control = ControlAt(index);
            return true;
        }
    }
    std::fprintf(stderr, "no control %s\n", name.c_str());
    return false;
}

HWND ControlWindow(Control control) {
    return GetDlgItem(dialog, ControlId(control));
}

void PrintState() {
    for (int index = 0; index < ControlCount; ++index) {
        const Control control = ControlAt(index);
        HWND window = ControlWindow(control);
        if (window == nullptr) {
            continue;
        }
        const LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE);
        wchar_t windowClass[64] = {};
        GetClassNameW(window, windowClass, 64);
        const std::wstring kind = windowClass;
        int selection = -1;
        int ticked = 0;
        if (kind.find(L"ComboBox") != std::wstring::npos) {
            selection = static_cast<int>(SendMessageW(window, CB_GETCURSEL, 0, 0));
        } else if (kind.find(L"Button") != std::wstring::npos) {
            ticked = SendMessageW(window, BM_GETCHECK, 0, 0) == BST_CHECKED ? 1 : 0;
        }
        std::printf("%s enabled=%d shown=%d ticked=%d selection=%d text=%s\n", ControlName(control),
                    IsWindowEnabled(window) ? 1 : 0, (style & WS_VISIBLE) ? 1 : 0, ticked, selection,
                    TextOf(window).c_str());
    }
}

// The controls Tab visits, from the first, as the system's dialog navigation finds them.
std::string TabVisits() {
    std::string visits;
    HWND first = GetNextDlgTabItem(dialog, nullptr, FALSE);
    HWND control = first;
    for (int count = 0; control != nullptr && count < ControlCount; ++count) {
        const int id = GetDlgCtrlID(control) - FirstControlId;
        visits += (id >= 0 && id < ControlCount) ? ControlName(ControlAt(id)) : "?";
        visits += ' ';
        control = GetNextDlgTabItem(dialog, control, FALSE);
        if (control == first) {
            break;
        }
    }
    return visits;
}

// --- The keyboard's checks: radio groups, the focus, drop-down fields ---

// True for a radio button that is not set: Tab passes it by (the set button of its pair is the pair's
// tab stop).
bool UnsetRadioButton(HWND window) {
    wchar_t windowClass[64] = {};
    GetClassNameW(window, windowClass, 64);
    const auto type = GetWindowLongPtrW(window, GWL_STYLE) & BS_TYPEMASK;
    return std::wstring(windowClass).find(L"Button") != std::wstring::npos &&
           (type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON) &&
           SendMessageW(window, BM_GETCHECK, 0, 0) != BST_CHECKED;
}

// Text typed into a drop-down field: its own edit's text selected and replaced character by character,
// as keys do (a field hears of its edit's changes by typing only, not of a text set from outside).
// False for a control that is no such field.
bool TypeIntoField(HWND window, const std::wstring& text) {
    HWND edit = FindWindowExW(window, nullptr, L"Edit", nullptr);
    if (edit == nullptr) {
        return false;
    }
    SendMessageW(edit, EM_SETSEL, 0, -1);
    if (text.empty()) {
        SendMessageW(edit, WM_CHAR, VK_BACK, 0);
    }
    for (wchar_t c : text) {
        SendMessageW(edit, WM_CHAR, c, 0);
    }
    return true;
}

// The name of the dialog's control that holds the keyboard focus (or one of its own windows), by
// the dialog's thread.
std::string FocusName() {
    GUITHREADINFO info = {};
    info.cbSize = sizeof info;
    if (!GetGUIThreadInfo(GetWindowThreadProcessId(dialog, nullptr), &info) || info.hwndFocus == nullptr) {
        return "none";
    }
    for (HWND window = info.hwndFocus; window != nullptr && window != dialog; window = GetParent(window)) {
        if (GetParent(window) == dialog) {
            const int id = GetDlgCtrlID(window) - FirstControlId;
            return id >= 0 && id < ControlCount ? ControlName(ControlAt(id)) : "?";
        }
    }
    return info.hwndFocus == dialog ? "dialog" : "other";
}

std::string ItemsOf(HWND list) {
    std::string items;
    const auto count = static_cast<int>(SendMessageW(list, CB_GETCOUNT, 0, 0));
    for (int index = 0; index < count; ++index) {
        wchar_t item[256] = {};
        if (SendMessageW(list, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0) < 256) {
            SendMessageW(list, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(item));
        }
        items += (index > 0 ? " " : "") + Utf8(item);
    }
    return items;
}

// --- end of the keyboard's checks ---

// The form's tab order, of the controls that can take the focus now.
std::string ExpectedTabVisits() {
    std::string visits;
    for (Control control : TabOrder()) {
        HWND window = ControlWindow(control);
        if (window != nullptr && IsWindowEnabled(window) && IsWindowVisible(window) &&
            !UnsetRadioButton(window)) {
            visits += ControlName(control);
            visits += ' ';
        }
    }
    return visits;
}

// The dialog's client area is its design's at `dpi`, and no shown control is cut off by the frame:
// "sizes client=WxH design=WxH inside=1".
void PrintSizes(int dpi) {
    RECT client = {};
    GetClientRect(dialog, &client);
    bool inside = true;
    for (int index = 0; index < ControlCount; ++index) {
        HWND window = ControlWindow(ControlAt(index));
        if (window == nullptr || !IsWindowVisible(window)) {
            continue;
        }
        RECT place = {};
        GetWindowRect(window, &place);
        MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&place), 2);
        inside = inside && place.left >= 0 && place.top >= 0 && place.right <= client.right &&
                 place.bottom <= client.bottom;
    }
    std::printf("sizes client=%ldx%ld design=%dx%d inside=%d\n", client.right, client.bottom,
                MulDiv(DialogClientWidth, dpi, 96), MulDiv(DialogClientHeight, dpi, 96), inside ? 1 : 0);
}

bool Command(int argc, char** argv, int* at) {
    const std::string command = argv[(*at)++];
    auto next = [&]() -> std::string { return *at < argc ? argv[(*at)++] : std::string(); };
    if (command == "wait-dialog") {
        dialog = WaitFor(DialogWindowClass, std::atof(next().c_str()));
        std::printf("dialog %s\n", dialog != nullptr ? TextOf(dialog).c_str() : "missing");
        return dialog != nullptr;
    }
    if (command == "wait-progress") {
        progress = WaitFor(ProgressWindowClass, std::atof(next().c_str()));
        if (progress == nullptr) {
            std::printf("progress missing\n");
            return false;
        }
        const HWND owner = GetWindow(progress, GW_OWNER);
        std::printf("progress title=%s owner=%s\n", TextOf(progress).c_str(),
                    owner == dialog && owner != nullptr ? "dialog" : "other");
        return true;
    }
    if (command == "close-progress") {
        DWORD_PTR result = 0;
        SendMessageTimeoutW(progress, WM_CLOSE, 0, 0, SMTO_ABORTIFHUNG, 2000, &result);
        std::printf("progress after WM_CLOSE open=%d\n",
                    IsWindow(progress) && IsWindowVisible(progress) ? 1 : 0);
        return true;
    }
    if (command == "wait-advance") {
        const DWORD deadline = GetTickCount() + static_cast<DWORD>(std::atof(next().c_str()) * 1000);
        for (;;) {
            // Each kind of record has a window of its own.
            HWND window = Shown(ProgressWindowClass);
            HWND bar = window != nullptr
                           ? GetDlgItem(window, ProgressControlId(ProgressControl::ProgressBar1))
                           : nullptr;
            if (bar != nullptr) {
                const auto position = static_cast<int>(SendMessageW(bar, PBM_GETPOS, 0, 0));
                const auto maximum = static_cast<int>(SendMessageW(bar, PBM_GETRANGE, FALSE, 0));
                if (maximum > 0 && position * 3 >= maximum) {
                    std::printf("progress advanced title=%s bar=%d/%d\n", TextOf(window).c_str(), position,
                                maximum);
                    return true;
                }
            }
            if (static_cast<LONG>(GetTickCount() - deadline) >= 0) {
                std::printf("progress not advanced\n");
                return false;
            }
            Sleep(20);
        }
    }
    if (command == "wait-box") {
        box = WaitFor(L"#32770", std::atof(next().c_str()));
        if (box == nullptr) {
            std::printf("box missing\n");
            return false;
        }
        // The text of a message box is its static control of id 0xFFFF; the icon's has the id 20 on
        // Windows and 1088 under Wine.
        HWND icon = GetDlgItem(box, 20);
        if (icon == nullptr) {
            icon = GetDlgItem(box, 1088);
        }
        std::printf("box caption=%s text=%s icon=%s\n", TextOf(box).c_str(),
                    TextOf(GetDlgItem(box, 0xFFFF)).c_str(), IconName(icon).c_str());
        return true;
    }
    if (command == "answer-box") {
        const int id = std::atoi(next().c_str());
        PostMessageW(box, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(box, id)));
        // Until it has gone, so that a following wait does not find it again.
        for (int tries = 0; tries < 250 && IsWindow(box); ++tries) {
            Sleep(20);
        }
        return !IsWindow(box);
    }
    if (command == "wait-gone") {
        const DWORD deadline = GetTickCount() + static_cast<DWORD>(std::atof(next().c_str()) * 1000);
        while (IsWindow(dialog) && static_cast<LONG>(GetTickCount() - deadline) < 0) {
            Sleep(20);
        }
        std::printf("dialog %s\n", IsWindow(dialog) ? "still open" : "gone");
        return !IsWindow(dialog);
    }
    if (command == "close") {
        PostMessageW(dialog, WM_CLOSE, 0, 0);
        return true;
    }
    if (command == "tab-order") {
        const std::string visits = TabVisits();
        const std::string expected = ExpectedTabVisits();
        std::printf("tab order %s: %s\n", visits == expected ? "as the form's" : "differs", visits.c_str());
        if (visits != expected) {
            std::printf("the form's: %s\n", expected.c_str());
        }
        return true;
    }
    if (command == "state") {
        PrintState();
        return true;
    }
    if (command == "end-session") {
        DWORD_PTR answer = 0;
        SendMessageTimeoutW(dialog, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF, SMTO_NORMAL, 5000, &answer);
        std::printf("end-session allowed=%d\n", answer != 0 ? 1 : 0);
        return true;
    }
    if (command == "sizes") {
        PrintSizes(std::atoi(next().c_str()));
        return true;
    }
    if (command == "focus") {
        std::printf("focus %s\n", FocusName().c_str());
        return true;
    }
    if (command == "system-menu") {
        PostMessageW(dialog, WM_SYSCOMMAND, SC_KEYMENU, ' ');
        return true;
    }
    Control control = Control::Dialog;
    if (!ControlNamed(next(), &control)) {
        return false;
    }
    HWND window = ControlWindow(control);
    const WPARAM id = static_cast<WPARAM>(ControlId(control));
    // Sent, so that the next command sees what it did; with a time-out, because a handler may show a
    // box and wait for it to be answered.
    auto notify = [&](WORD code) {
        SendMessageTimeoutW(dialog, WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(window),
                            SMTO_NORMAL, 1000, nullptr);
    };
    if (command == "click") {
        notify(BN_CLICKED);
    } else if (command == "select") {
        SendMessageW(window, CB_SETCURSEL, static_cast<WPARAM>(std::atoi(next().c_str())), 0);
        notify(CBN_SELCHANGE);
    } else if (command == "text") {
        const std::wstring text = Wide(next());
        if (!TypeIntoField(window, text)) {
            SendMessageW(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
        }
    } else if (command == "items") {
        std::printf("items %s: %s\n", ControlName(control), ItemsOf(window).c_str());
    } else {
        std::fprintf(stderr, "unknown command %s\n", command.c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    int at = 1;
    while (at < argc) {
        if (!Command(argc, argv, &at)) {
            std::fflush(stdout);
            return 1;
        }
        std::fflush(stdout);
    }
    return 0;
}
