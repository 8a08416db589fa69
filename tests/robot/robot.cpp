// The robot's window work. Everything here talks to another process, so two
// rules hold throughout: reads that the window server answers by itself
// (styles, enabled state, owner, class, captions) are used where they suffice,
// and every message that the installer's thread must answer is sent with a
// time-out, because that thread does not answer while the install sequence
// runs.
#include "robot.h"
#include "robot_internal.h"

#include <algorithm>
#include <cstdio>

#include "resources/resource_ids.h"

namespace {

const char kShellClass[] = "BRIGHTMOSSINSTALLER";
const char kDialogClass[] = "#32770";
const char kMessageBoxCaption[] = "Message";
// The static control that holds a message box's text.
const int kMessageBoxTextId = 0xFFFF;
const UINT kCodePage1252 = 1252;
const DWORD kPollMs = 15;
// Long enough for a busy but responsive installer, short enough to poll.
const UINT kSendTimeoutMs = 250;
// Sync values are set as the agreement box's input limit: harmless (the box is
// read-only and the limit binds typing only) and readable back.
const LRESULT kSyncLimitBase = 0x70000000;

} // namespace

// The window reads that the robot's other files share (robot_internal.h).
namespace robot_internal {

std::string To1252(const wchar_t* text, int length) {
    if (length <= 0) return std::string();
    int size = WideCharToMultiByte(kCodePage1252, 0, text, length, nullptr, 0, nullptr, nullptr);
    std::string out(size, '\0');
    WideCharToMultiByte(kCodePage1252, 0, text, length, &out[0], size, nullptr, nullptr);
    return out;
}

std::string ClassNameOf(HWND window) {
    char name[64] = "";
    GetClassNameA(window, name, sizeof name);
    return name;
}

// Caption as the window server keeps it: never waits for the owning thread.
std::string ServerText(HWND window) {
    wchar_t text[1024] = L"";
    int length = InternalGetWindowText(window, text, 1024);
    return To1252(text, length);
}

bool SendWithTimeout(HWND window, UINT message, WPARAM wParam, LPARAM lParam, DWORD_PTR* result) {
    return SendMessageTimeoutW(window, message, wParam, lParam, SMTO_NORMAL, kSendTimeoutMs,
                               result) != 0;
}

// WM_GETTEXT answered by the control itself (an edit control's text lives in
// the control, not in the window server).
bool ControlTextOf(HWND window, std::string& text) {
    DWORD_PTR length = 0;
    if (!SendWithTimeout(window, WM_GETTEXTLENGTH, 0, 0, &length)) return false;
    std::vector<wchar_t> buffer(length + 1, L'\0');
    DWORD_PTR copied = 0;
    if (!SendWithTimeout(window, WM_GETTEXT, buffer.size(), reinterpret_cast<LPARAM>(&buffer[0]),
                         &copied))
        return false;
    text = To1252(&buffer[0], static_cast<int>(copied));
    return true;
}

DWORD ProcessOf(HWND window) {
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    return pid;
}

struct TopLevelSearch {
    DWORD pid;
    HWND owner;        // wanted owner, or nullptr for any
    const char* klass; // wanted class
    const char* title; // wanted caption, or nullptr for any
    bool visibleOnly;
    std::vector<HWND> found;
};

BOOL CALLBACK CollectTopLevel(HWND window, LPARAM param) {
    TopLevelSearch& search = *reinterpret_cast<TopLevelSearch*>(param);
    if (ProcessOf(window) != search.pid) return TRUE;
    if (search.visibleOnly && !IsWindowVisible(window)) return TRUE;
    if (ClassNameOf(window) != search.klass) return TRUE;
    if (search.owner && GetWindow(window, GW_OWNER) != search.owner) return TRUE;
    if (search.title && ServerText(window) != search.title) return TRUE;
    search.found.push_back(window);
    return TRUE;
}

std::vector<HWND> FindTopLevel(DWORD pid, HWND owner, const char* klass, const char* title,
                               bool visibleOnly) {
    TopLevelSearch search = {pid, owner, klass, title, visibleOnly, {}};
    EnumWindows(CollectTopLevel, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

} // namespace robot_internal

using namespace robot_internal;

namespace {

struct ChildSearch {
    HWND parent;
    std::vector<HWND> found;
};

BOOL CALLBACK CollectDirectChild(HWND window, LPARAM param) {
    ChildSearch& search = *reinterpret_cast<ChildSearch*>(param);
    if (GetParent(window) == search.parent) search.found.push_back(window);
    return TRUE;
}

std::vector<HWND> DirectChildren(HWND parent) {
    ChildSearch search = {parent, {}};
    EnumChildWindows(parent, CollectDirectChild, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

std::string MessageBoxText(HWND box) {
    std::string text;
    HWND textControl = GetDlgItem(box, kMessageBoxTextId);
    if (textControl && ControlTextOf(textControl, text)) return text;
    // Not the usual layout: take the longest static text.
    for (HWND child : DirectChildren(box)) {
        std::string candidate;
        if (_stricmp(ClassNameOf(child).c_str(), "Static") == 0 &&
            ControlTextOf(child, candidate) && candidate.size() > text.size())
            text = candidate;
    }
    return text;
}

// The button a person would press to close the box: its only one, or OK.
HWND MessageBoxButton(HWND box) {
    HWND ok = GetDlgItem(box, IDOK);
    if (ok && IsWindowVisible(ok)) return ok;
    for (HWND child : DirectChildren(box))
        if (_stricmp(ClassNameOf(child).c_str(), "Button") == 0 && IsWindowVisible(child))
            return child;
    return nullptr;
}

bool WaitForWindowGone(HWND window, DWORD timeoutMs) {
    const DWORD start = GetTickCount();
    while (IsWindow(window) && IsWindowVisible(window)) {
        if (GetTickCount() - start > timeoutMs) return false;
        Sleep(kPollMs);
    }
    return true;
}

HWND PageControl(InstallerRun& run, int id) {
    return run.wizard ? GetDlgItem(run.wizard, id) : nullptr;
}

// Keys of the navigation block, told apart from the number pad's by a flag.
bool IsExtendedKey(WORD key) {
    switch (key) {
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
    case VK_HOME:
    case VK_END:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_INSERT:
    case VK_DELETE: return true;
    default: return false;
    }
}

INPUT KeyInput(WORD key, bool up) {
    INPUT input = {};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key;
    input.ki.wScan = static_cast<WORD>(MapVirtualKeyW(key, MAPVK_VK_TO_VSC));
    input.ki.dwFlags =
        (up ? KEYEVENTF_KEYUP : 0) | (IsExtendedKey(key) ? KEYEVENTF_EXTENDEDKEY : 0);
    return input;
}

// The installer's window that the keyboard goes to: the active window of its
// thread, else the one of its dialogs that no modal one holds back.
HWND KeyboardWindow(InstallerRun& run) {
    GUITHREADINFO info = {};
    info.cbSize = sizeof info;
    if (GetGUIThreadInfo(run.process.dwThreadId, &info) && info.hwndActive != nullptr &&
        IsWindowVisible(info.hwndActive))
        return info.hwndActive;
    for (HWND window : FindTopLevel(run.process.dwProcessId, nullptr, kDialogClass, nullptr, true))
        if (IsWindowEnabled(window)) return window;
    return nullptr;
}

// As long as every other wait: on a busy machine the window system may take
// its time.
bool BringToFront(HWND window) {
    const DWORD start = GetTickCount();
    while (GetForegroundWindow() != window && GetTickCount() - start < kDefaultWaitMs) {
        SetForegroundWindow(window);
        Sleep(kPollMs);
    }
    return GetForegroundWindow() == window;
}

bool TypeKey(InstallerRun& run, HWND window, WORD key) {
    if (window == nullptr || !BringToFront(window)) {
        run.error = "the installer has no window in front to type into";
        return false;
    }
    const WORD virtualKey = key & 0xFF;
    std::vector<INPUT> inputs;
    if (key & kShift) inputs.push_back(KeyInput(VK_SHIFT, false));
    inputs.push_back(KeyInput(virtualKey, false));
    inputs.push_back(KeyInput(virtualKey, true));
    if (key & kShift) inputs.push_back(KeyInput(VK_SHIFT, true));
    const UINT count = static_cast<UINT>(inputs.size());
    if (SendInput(count, &inputs[0], sizeof(INPUT)) != count) {
        run.error = "could not type the key " + std::to_string(key);
        return false;
    }
    return true;
}

} // namespace

bool StartInstaller(InstallerRun& run, const std::string& exePath, const std::string& arguments) {
    auto hook = run.onMessageBox;
    const bool keysOnly = run.keysOnly;
    run = InstallerRun();
    run.onMessageBox = hook;
    run.keysOnly = keysOnly;
    std::string commandLine = "\"" + exePath + "\"";
    if (!arguments.empty()) commandLine += " " + arguments;
    // Started from its own folder, as from a double click in a folder window.
    std::string folder = exePath.substr(0, exePath.find_last_of("\\/") + 1);
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    std::vector<char> line(commandLine.begin(), commandLine.end());
    line.push_back('\0');
    if (!CreateProcessA(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr,
                        folder.empty() ? nullptr : folder.c_str(), &startup, &run.process)) {
        run.error =
            "could not start " + exePath + " (error " + std::to_string(GetLastError()) + ")";
        return false;
    }
    return true;
}

void CloseInstaller(InstallerRun& run) {
    if (run.process.hProcess) {
        if (WaitForSingleObject(run.process.hProcess, 0) == WAIT_TIMEOUT) {
            TerminateProcess(run.process.hProcess, 99);
            WaitForSingleObject(run.process.hProcess, 5000);
        }
        CloseHandle(run.process.hProcess);
        CloseHandle(run.process.hThread);
    }
    run.process = PROCESS_INFORMATION();
}

bool RobotProcessEnded(InstallerRun& run) {
    if (!run.process.hProcess) return true;
    if (WaitForSingleObject(run.process.hProcess, 0) != WAIT_OBJECT_0) return false;
    GetExitCodeProcess(run.process.hProcess, &run.exitCode);
    return true;
}

bool IsInstallerRunning(InstallerRun& run) { return !RobotProcessEnded(run); }

void RobotPause(InstallerRun&) { Sleep(kPollMs); }

bool WaitForInstallerExit(InstallerRun& run, DWORD timeoutMs) {
    const DWORD start = GetTickCount();
    while (!RobotProcessEnded(run)) {
        DismissMessageBoxes(run);
        if (GetTickCount() - start > timeoutMs) {
            run.error = "timed out waiting for the installer to end";
            return false;
        }
        Sleep(kPollMs);
    }
    return true;
}

int DismissMessageBoxes(InstallerRun& run) {
    if (!run.process.hProcess) return 0;
    int dismissed = 0;
    for (HWND box :
         FindTopLevel(run.process.dwProcessId, nullptr, kDialogClass, kMessageBoxCaption, true)) {
        std::string text = MessageBoxText(box);
        // Once per box, also when Enter has to be tried again at a later look.
        if (run.onMessageBox && box != run.boxTriedByKey) run.onMessageBox(text);
        if (run.keysOnly) {
            run.boxTriedByKey = box;
            if (!TypeKey(run, box, VK_RETURN) || !WaitForWindowGone(box, kDefaultWaitMs)) continue;
            run.boxTriedByKey = nullptr;
        } else {
            HWND button = MessageBoxButton(box);
            if (button)
                PostMessageW(button, BM_CLICK, 0, 0);
            else
                PostMessageW(box, WM_COMMAND, IDOK, 0);
            if (!WaitForWindowGone(box, kDefaultWaitMs)) PostMessageW(box, WM_COMMAND, IDCANCEL, 0);
            WaitForWindowGone(box, kDefaultWaitMs);
        }
        run.messages.push_back(text);
        ++dismissed;
    }
    return dismissed;
}

bool WaitForWizard(InstallerRun& run, DWORD timeoutMs) {
    const DWORD pid = run.process.dwProcessId;
    auto shellAndWizard = [&] {
        if (!run.shell) {
            std::vector<HWND> shells = FindTopLevel(pid, nullptr, kShellClass, nullptr, false);
            if (shells.empty()) return false;
            run.shell = shells[0];
        }
        std::vector<HWND> wizards = FindTopLevel(pid, run.shell, kDialogClass, nullptr, true);
        // A message box is owned by the wizard or by nobody, never by the shell
        // window, but keep clear of one anyway.
        for (HWND w : wizards)
            if (ServerText(w) != kMessageBoxCaption) {
                run.wizard = w;
                return true;
            }
        return false;
    };
    return WaitUntil(run, shellAndWizard, timeoutMs, "the shell window and the wizard dialog");
}

std::vector<int> VisiblePageControls(InstallerRun& run) {
    std::vector<int> ids;
    if (!run.wizard) return ids;
    for (HWND child : DirectChildren(run.wizard)) {
        int id = GetDlgCtrlID(child);
        if (id >= FIRST_PAGE_CONTROL_ID && (GetWindowLongW(child, GWL_STYLE) & WS_VISIBLE))
            ids.push_back(id);
    }
    std::sort(ids.begin(), ids.end());
    return ids;
}

bool WaitForPageControls(InstallerRun& run, std::vector<int> ids, DWORD timeoutMs) {
    std::sort(ids.begin(), ids.end());
    std::string what = "the page controls";
    for (int id : ids)
        what += " " + std::to_string(id);
    if (WaitUntil(
            run, [&] { return VisiblePageControls(run) == ids; }, timeoutMs, what.c_str()))
        return true;
    run.error += "; visible:";
    for (int id : VisiblePageControls(run))
        run.error += " " + std::to_string(id);
    return false;
}

ButtonState GetButtonState(InstallerRun& run, int id) {
    ButtonState state;
    HWND button = PageControl(run, id);
    if (!button) return state;
    state.exists = true;
    state.enabled = IsWindowEnabled(button) != 0;
    state.caption = ServerText(button);
    return state;
}

std::string GetControlText(InstallerRun& run, int id) {
    HWND control = PageControl(run, id);
    std::string text;
    if (control && !ControlTextOf(control, text)) text = ServerText(control);
    return text;
}

bool IsControlChecked(InstallerRun& run, int id) {
    HWND control = PageControl(run, id);
    DWORD_PTR state = 0;
    return control && SendWithTimeout(control, BM_GETCHECK, 0, 0, &state) && state == BST_CHECKED;
}

bool SyncWithInstaller(InstallerRun& run, DWORD timeoutMs) {
    HWND sentinel = PageControl(run, IDC_AGREEMENT_TEXT);
    if (!sentinel || !IsWindow(sentinel)) {
        Sleep(200);
        return true;
    }
    // Posted messages are handled in order: once the new limit reads back,
    // everything posted before it has been handled.
    static LRESULT counter = 0;
    const LRESULT value = kSyncLimitBase + (++counter);
    if (!PostMessageW(sentinel, EM_SETLIMITTEXT, value, 0)) return !IsWindow(sentinel);
    auto handled = [&] {
        DWORD_PTR limit = 0;
        if (!IsWindow(sentinel)) return true; // the wizard has ended
        return SendWithTimeout(sentinel, EM_GETLIMITTEXT, 0, 0, &limit) &&
               static_cast<LRESULT>(limit) == value;
    };
    if (WaitUntil(run, handled, timeoutMs, "the installer to handle the robot's input"))
        return true;
    // The wizard ending is as good as handled.
    return RobotProcessEnded(run) || !IsWindow(sentinel);
}

bool ClickControl(InstallerRun& run, int id, bool waitUntilHandled) {
    HWND control = PageControl(run, id);
    if (!control) {
        run.error = "no control " + std::to_string(id) + " to click";
        return false;
    }
    // A person can click only what is shown and enabled, and not past a
    // message box (it disables the wizard).
    if (!IsWindowVisible(control) || !IsWindowEnabled(control) || !IsWindowEnabled(run.wizard)) {
        run.error = "control " + std::to_string(id) + " cannot be clicked (hidden or disabled)";
        return false;
    }
    if (!PostMessageW(control, BM_CLICK, 0, 0)) {
        run.error = "could not click control " + std::to_string(id);
        return false;
    }
    return !waitUntilHandled || SyncWithInstaller(run);
}

bool PressKey(InstallerRun& run, WORD key) { return TypeKey(run, KeyboardWindow(run), key); }

bool BringInstallerToFront(InstallerRun& run) {
    HWND window = KeyboardWindow(run);
    return window != nullptr && BringToFront(window);
}

HWND FocusedControl(InstallerRun& run) {
    GUITHREADINFO info = {};
    info.cbSize = sizeof info;
    return GetGUIThreadInfo(run.process.dwThreadId, &info) ? info.hwndFocus : nullptr;
}

bool WaitForFocus(InstallerRun& run, int id, HWND dialog, DWORD timeoutMs) {
    HWND control = GetDlgItem(dialog != nullptr ? dialog : run.wizard, id);
    const std::string what = "the focus on control " + std::to_string(id);
    if (control != nullptr &&
        WaitUntil(
            run, [&] { return FocusedControl(run) == control; }, timeoutMs, what.c_str()))
        return true;
    HWND focus = FocusedControl(run);
    run.error = "the focus is not on control " + std::to_string(id) + " but on " +
                (focus != nullptr ? "control " + std::to_string(GetDlgCtrlID(focus)) + " of \"" +
                                        ServerText(GetParent(focus)) + "\""
                                  : std::string("no control"));
    return false;
}

bool ReadProgressList(InstallerRun& run, std::vector<std::string>& lines) {
    lines.clear();
    HWND list = PageControl(run, IDC_PROGRESS_LIST);
    DWORD_PTR count = 0;
    if (!list || !SendWithTimeout(list, LB_GETCOUNT, 0, 0, &count)) return false;
    for (DWORD_PTR i = 0; i < count; ++i) {
        DWORD_PTR length = 0;
        if (!SendWithTimeout(list, LB_GETTEXTLEN, i, 0, &length)) return false;
        // The wide message: the ANSI one is not carried whole between processes.
        std::vector<wchar_t> text(length + 1, L'\0');
        DWORD_PTR copied = 0;
        if (!SendWithTimeout(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(&text[0]), &copied))
            return false;
        lines.push_back(To1252(&text[0], static_cast<int>(copied)));
    }
    return true;
}

namespace {

struct ForeignWindows {
    DWORD installerProcess;
    bool close;
    std::vector<std::string> captions;
};

// Another program's visible captioned top-level window: noted, and closed
// when asked, as a person closes a window that came up over their work.
BOOL CALLBACK VisitForeignWindow(HWND window, LPARAM search) {
    ForeignWindows& foreign = *reinterpret_cast<ForeignWindows*>(search);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process == foreign.installerProcess || process == GetCurrentProcessId() ||
        !IsWindowVisible(window) || (GetWindowLongW(window, GWL_STYLE) & WS_CAPTION) != WS_CAPTION)
        return TRUE;
    wchar_t caption[260] = L"";
    GetWindowTextW(window, caption, 260);
    foreign.captions.push_back(To1252(caption, lstrlenW(caption)));
    if (foreign.close) PostMessageW(window, WM_CLOSE, 0, 0);
    return TRUE;
}

std::vector<std::string> ForeignWindowCaptions(InstallerRun& run, bool close) {
    ForeignWindows foreign = {run.process.dwProcessId, close, {}};
    EnumWindows(VisitForeignWindow, reinterpret_cast<LPARAM>(&foreign));
    return foreign.captions;
}

} // namespace

std::vector<std::string> ClearViewOfInstaller(InstallerRun& run) {
    const std::vector<std::string> closed = ForeignWindowCaptions(run, true);
    if (closed.empty()) return closed;
    for (int i = 0; i < 100 && !ForeignWindowCaptions(run, false).empty(); ++i)
        Sleep(20);
    // What the closed windows covered is painted anew.
    for (HWND window : {run.shell, run.wizard}) {
        if (window == nullptr || !IsWindow(window)) continue;
        RedrawWindow(window, nullptr, nullptr,
                     RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    }
    SyncWithInstaller(run);
    return closed;
}

std::vector<DWORD> WindowPixels(HWND window) {
    std::vector<DWORD> pixels;
    RECT rect;
    if (!GetWindowRect(window, &rect) || rect.right <= rect.left || rect.bottom <= rect.top)
        return pixels;
    const int width = rect.right - rect.left, height = rect.bottom - rect.top;
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height; // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bitmap != nullptr) {
        HGDIOBJ old = SelectObject(memory, bitmap);
        if (BitBlt(memory, 0, 0, width, height, screen, rect.left, rect.top, SRCCOPY)) {
            GdiFlush();
            const DWORD* first = static_cast<const DWORD*>(bits);
            pixels.assign(first, first + width * height);
        }
        SelectObject(memory, old);
        DeleteObject(bitmap);
    }
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return pixels;
}

bool SaveScreenshot(const std::string& bmpPath) {
    const int width = GetSystemMetrics(SM_CXSCREEN);
    const int height = GetSystemMetrics(SM_CYSCREEN);
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFOHEADER header = {};
    header.biSize = sizeof header;
    header.biWidth = width;
    header.biHeight = height; // bottom-up, as a BMP file stores it
    header.biPlanes = 1;
    header.biBitCount = 24;
    header.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(screen, reinterpret_cast<BITMAPINFO*>(&header),
                                      DIB_RGB_COLORS, &bits, nullptr, 0);
    bool ok = false;
    if (bitmap) {
        HGDIOBJ old = SelectObject(memory, bitmap);
        ok = BitBlt(memory, 0, 0, width, height, screen, 0, 0, SRCCOPY) != 0;
        GdiFlush();
        SelectObject(memory, old);
    }
    if (ok) {
        const DWORD rowBytes = (width * 3 + 3) & ~3u;
        const DWORD imageBytes = rowBytes * height;
        BITMAPFILEHEADER file = {};
        file.bfType = 0x4D42; // "BM"
        file.bfOffBits = sizeof file + sizeof header;
        file.bfSize = file.bfOffBits + imageBytes;
        header.biSizeImage = imageBytes;
        FILE* out = fopen(bmpPath.c_str(), "wb");
        ok = out && fwrite(&file, sizeof file, 1, out) == 1 &&
             fwrite(&header, sizeof header, 1, out) == 1 &&
             fwrite(bits, 1, imageBytes, out) == imageBytes;
        if (out && fclose(out) != 0) ok = false;
    }
    if (bitmap) DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return ok;
}
