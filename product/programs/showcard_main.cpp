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

namespace {

const char kWindowClass[] = "BrightmossShowcard";
const char kTitle[] = "Showcard";
const UINT_PTR kCloseTimer = 1;
const UINT kShowSeconds = 20;
const UINT_PTR kWatchTimer = 2;
const UINT kWatchMs = 200;
// The installer's shell window class: a new run of the installer shows one.
const char kInstallerClass[] = "BRIGHTMOSSINSTALLER";
const int kTextWindowWidth = 440;
const int kTextWindowHeight = 150;
const int kScreenPercent = 80; // largest share of the screen a card may take

Gdiplus::GpImage* g_image;
char g_message[MAX_PATH + 128];
// The installer that started the viewer (its shell window is still open while
// it finishes), which is no reason to close.
DWORD g_starterProcess;

DWORD FirstInstallerProcess(DWORD ignored) {
    for (HWND shell = FindWindowExA(NULL, NULL, kInstallerClass, NULL); shell;
         shell = FindWindowExA(NULL, shell, kInstallerClass, NULL)) {
        DWORD process = 0;
        GetWindowThreadProcessId(shell, &process);
        if (process != ignored) return process;
    }
    return 0;
}

// The first argument of the command line, without its quotes.
void GetArgument(const char* commandLine, char* argument, int size) {
    const char* p = commandLine;
    while (*p == ' ' || *p == '\t')
        ++p;
    char end = ' ';
    if (*p == '"') {
        end = '"';
        ++p;
    }
    int length = 0;
    while (*p && *p != end && !(end == ' ' && *p == '\t') && length < size - 1)
        argument[length++] = *p++;
    argument[length] = '\0';
}

bool IsRelative(const char* path) { return !(path[0] == '\\' || (path[0] && path[1] == ':')); }

bool LoadGraphic(const char* path) {
    if (GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES) return false;
    WCHAR widePath[MAX_PATH];
    if (!MultiByteToWideChar(CP_ACP, 0, path, -1, widePath, MAX_PATH)) return false;
    return Gdiplus::DllExports::GdipLoadImageFromFile(widePath, &g_image) == Gdiplus::Ok && g_image;
}

bool FindAndLoadGraphic(const char* name) {
    if (IsRelative(name)) {
        char folder[MAX_PATH], path[2 * MAX_PATH];
        GetProgramFolder(folder);
        wsprintfA(path, "%s%s", folder, name);
        if (LoadGraphic(path)) return true;
    }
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
        DrawTextA(dc, g_message, -1, &client, DT_WORDBREAK | DT_NOPREFIX);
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
    case WM_ERASEBKGND: return g_image ? 1 : DefWindowProcA(window, message, wParam, lParam);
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
    return DefWindowProcA(window, message, wParam, lParam);
}

} // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int show) {
    RecordHowStarted();
    Gdiplus::GdiplusStartupInput startup;
    ULONG_PTR token = 0;
    bool graphics = Gdiplus::GdiplusStartup(&token, &startup, NULL) == Gdiplus::Ok;

    char name[MAX_PATH];
    GetArgument(commandLine, name, sizeof name);
    if (!name[0])
        lstrcpyA(g_message, "Showcard shows a Brightmoss card. Name the card's graphic file on "
                            "the command line, for example: showcard tsrreg.png");
    else if (!graphics || !FindAndLoadGraphic(name))
        wsprintfA(g_message,
                  "Showcard could not show the card \"%s\": the file is missing or "
                  "is not a graphic it can read.",
                  name);

    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = CardWindowProc;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIconA(instance, MAKEINTRESOURCEA(IDI_SHOWCARD));
    windowClass.hCursor = LoadCursorA(NULL, IDC_HAND);
    windowClass.lpszClassName = kWindowClass;
    int result = 1;
    if (RegisterClassA(&windowClass)) {
        DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
        SIZE card = CardSize();
        RECT frame = {0, 0, card.cx, card.cy};
        AdjustWindowRect(&frame, style, FALSE);
        int width = frame.right - frame.left, height = frame.bottom - frame.top;
        HWND window = CreateWindowExA(0, kWindowClass, kTitle, style,
                                      (GetSystemMetrics(SM_CXSCREEN) - width) / 2,
                                      (GetSystemMetrics(SM_CYSCREEN) - height) / 2, width, height,
                                      NULL, NULL, instance, NULL);
        if (window) {
            ShowWindow(window, show);
            UpdateWindow(window);
            MSG message;
            while (GetMessageA(&message, NULL, 0, 0) > 0) {
                TranslateMessage(&message);
                DispatchMessageA(&message);
            }
            result = 0;
        }
    }
    if (g_image) Gdiplus::DllExports::GdipDisposeImage(g_image);
    if (graphics) Gdiplus::GdiplusShutdown(token);
    return result;
}
