// showcard.exe: Showcard, the card viewer. Shows the graphic named on its
// command line ("showcard tsrreg.png") in a small window of its own and
// closes on a click, a key, or by itself after a while. It also gives way
// when another run of the installer starts: a running program's file cannot
// be replaced, so a viewer left open would make a reinstallation fail when it
// unpacks showcard.exe. A relative name is
// looked up in the program's own folder first: the installer starts the
// viewer with the installer's current folder, not the install folder. Under
// test it notes how it was started (start_record.h).
#include "program_folder.h"
#include "showcard_resource.h"
#include "start_record.h"

#include <windows.h>

#include <gdiplus.h>

#include <string>

#include "install/wide_text_win.h"

namespace {

const wchar_t kWindowClass[] = L"BrightmossShowcard";
const wchar_t kTitle[] = L"Showcard";
const UINT_PTR kCloseTimer = 1;
const UINT kShowSeconds = 20;
const UINT_PTR kWatchTimer = 2;
const UINT kWatchMs = 200;
// The installer's shell window class: a new run of the installer shows one.
const wchar_t kInstallerClass[] = L"BRIGHTMOSSINSTALLER";
const int kTextWindowWidth = 440;
const int kTextWindowHeight = 150;
const int kScreenPercent = 80; // largest share of the screen a card may take

Gdiplus::GpImage* g_image;
std::string g_message; // shown when there is no graphic
// The installer that started the viewer (its shell window is still open while
// it finishes), which is no reason to close.
DWORD g_starterProcess;

DWORD FirstInstallerProcess(DWORD ignored) {
    for (HWND shell = FindWindowExW(NULL, NULL, kInstallerClass, NULL); shell;
         shell = FindWindowExW(NULL, shell, kInstallerClass, NULL)) {
        DWORD process = 0;
        GetWindowThreadProcessId(shell, &process);
        if (process != ignored) return process;
    }
    return 0;
}

// The first argument of the command line (without the program's name), without
// its quotes and at most MAX_PATH - 1 units long.
std::string GetArgument(const wchar_t* commandLine) {
    const wchar_t* p = commandLine;
    while (*p == L' ' || *p == L'\t')
        ++p;
    wchar_t end = L' ';
    if (*p == L'"') {
        end = L'"';
        ++p;
    }
    std::wstring argument;
    while (*p && *p != end && !(end == L' ' && *p == L'\t') && argument.size() < MAX_PATH - 1)
        argument += *p++;
    return Utf8(argument);
}

bool IsRelative(const std::string& path) {
    return !(path[0] == '\\' || (path[0] && path[1] == ':'));
}

bool LoadGraphic(const std::string& path) {
    const std::wstring widePath = Wide(path);
    if (GetFileAttributesW(widePath.c_str()) == INVALID_FILE_ATTRIBUTES) return false;
    return Gdiplus::DllExports::GdipLoadImageFromFile(widePath.c_str(), &g_image) == Gdiplus::Ok &&
           g_image;
}

bool FindAndLoadGraphic(const std::string& name) {
    if (IsRelative(name) && LoadGraphic(ProgramFolder() + name)) return true;
    return LoadGraphic(name);
}

// The client size for the card: the graphic's own size, scaled down to fit
// the screen; the text window's size when there is no graphic.
SIZE CardSize() {
    SIZE size = {kTextWindowWidth, kTextWindowHeight};
    UINT width = 0, height = 0;
    if (!g_image || Gdiplus::DllExports::GdipGetImageWidth(g_image, &width) != Gdiplus::Ok ||
        Gdiplus::DllExports::GdipGetImageHeight(g_image, &height) != Gdiplus::Ok || !width ||
        !height)
        return size;
    LONG maxWidth = GetSystemMetrics(SM_CXSCREEN) * kScreenPercent / 100;
    LONG maxHeight = GetSystemMetrics(SM_CYSCREEN) * kScreenPercent / 100;
    size.cx = static_cast<LONG>(width);
    size.cy = static_cast<LONG>(height);
    if (size.cx > maxWidth) {
        size.cy = MulDiv(size.cy, maxWidth, size.cx);
        size.cx = maxWidth;
    }
    if (size.cy > maxHeight) {
        size.cx = MulDiv(size.cx, maxHeight, size.cy);
        size.cy = maxHeight;
    }
    return size;
}

void OnPaint(HWND window) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    RECT client;
    GetClientRect(window, &client);
    if (g_image) {
        Gdiplus::GpGraphics* graphics = NULL;
        if (Gdiplus::DllExports::GdipCreateFromHDC(dc, &graphics) == Gdiplus::Ok) {
            Gdiplus::DllExports::GdipDrawImageRectI(graphics, g_image, 0, 0, client.right,
                                                    client.bottom);
            Gdiplus::DllExports::GdipDeleteGraphics(graphics);
        }
    } else {
        FillRect(dc, &client, GetSysColorBrush(COLOR_WINDOW));
        InflateRect(&client, -16, -16);
        SetBkMode(dc, TRANSPARENT);
        SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
        DrawTextW(dc, Wide(g_message).c_str(), -1, &client, DT_WORDBREAK | DT_NOPREFIX);
    }
    EndPaint(window, &paint);
}

LRESULT CALLBACK CardWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        g_starterProcess = FirstInstallerProcess(0);
        SetTimer(window, kCloseTimer, kShowSeconds * 1000, NULL);
        SetTimer(window, kWatchTimer, kWatchMs, NULL);
        return 0;
    case WM_PAINT: OnPaint(window); return 0;
    case WM_ERASEBKGND: return g_image ? 1 : DefWindowProcW(window, message, wParam, lParam);
    case WM_TIMER:
        if (wParam == kWatchTimer && FirstInstallerProcess(g_starterProcess) == 0) return 0;
        DestroyWindow(window);
        return 0;
    case WM_LBUTTONUP:
    case WM_KEYDOWN: DestroyWindow(window); return 0;
    case WM_DESTROY:
        KillTimer(window, kCloseTimer);
        KillTimer(window, kWatchTimer);
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

} // namespace

// The wide entry point (linked with -municode): the card's name may hold any letter.
int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR commandLine, int show) {
    RecordHowStarted();
    Gdiplus::GdiplusStartupInput startup;
    ULONG_PTR token = 0;
    bool graphics = Gdiplus::GdiplusStartup(&token, &startup, NULL) == Gdiplus::Ok;

    const std::string name = GetArgument(commandLine);
    if (name.empty())
        g_message = "Showcard shows a Brightmoss card. Name the card's graphic file on "
                    "the command line, for example: showcard tsrreg.png";
    else if (!graphics || !FindAndLoadGraphic(name))
        g_message = "Showcard could not show the card \"" + name +
                    "\": the file is missing or is not a graphic it can read.";

    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = CardWindowProc;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(IDI_SHOWCARD));
    windowClass.hCursor = LoadCursorW(NULL, IDC_HAND);
    windowClass.lpszClassName = kWindowClass;
    int result = 1;
    if (RegisterClassW(&windowClass)) {
        DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
        SIZE card = CardSize();
        RECT frame = {0, 0, card.cx, card.cy};
        AdjustWindowRect(&frame, style, FALSE);
        int width = frame.right - frame.left, height = frame.bottom - frame.top;
        HWND window = CreateWindowExW(0, kWindowClass, kTitle, style,
                                      (GetSystemMetrics(SM_CXSCREEN) - width) / 2,
                                      (GetSystemMetrics(SM_CYSCREEN) - height) / 2, width, height,
                                      NULL, NULL, instance, NULL);
        if (window) {
            ShowWindow(window, show);
            UpdateWindow(window);
            MSG message;
            while (GetMessageW(&message, NULL, 0, 0) > 0) {
                TranslateMessage(&message);
                DispatchMessageW(&message);
            }
            result = 0;
        }
    }
    if (g_image) Gdiplus::DllExports::GdipDisposeImage(g_image);
    if (graphics) Gdiplus::GdiplusShutdown(token);
    return result;
}
