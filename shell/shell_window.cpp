/*
 * Registers, creates and serves a captioned window the size of the primary screen that paints its
 * own gradient. The three setup functions take the class name from the same product definition, so
 * registration must come before creation, and the window must be gone before the class can be
 * unregistered. Messages then enter through the window procedure, which passes erasing and
 * commands to the two helpers.
 */
#include "shell/shell_window.h"

#include "config/product_definition.h"
#include "resources/resource_ids.h"
#include "ui/paint.h"

namespace {

// The two redraw styles invalidate the whole client area on a resize, so the gradient is redrawn
// in full and not just in the newly exposed strip.
constexpr UINT kShellClassStyle = CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS;
constexpr DWORD kShellWindowStyle = WS_CAPTION | WS_SYSMENU;

// The background is the window's own: no class brush, a gradient on erase.
LRESULT OnEraseBackground(HWND window, HDC dc) {
    FillGradient(window, dc, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNSHADOW),
                 nullptr);
    // Nonzero tells Windows that the background is done, so it does not ask for another erase when
    // painting begins.
    return 1;
}

// Command 23 is the application's one way out. WM_CLOSE reaches the default
// procedure, which destroys the window; the posted quit ends the message loop.
LRESULT OnCommand(HWND window, int id) {
    if (id == IDC_SHELL_CLOSE) {
        PostMessageA(window, WM_CLOSE, 0, 0);
        PostMessageA(window, WM_QUIT, 0, 0);
    }
    return 0;
}

} // namespace

bool RegisterShellWindowClass(HINSTANCE instance) {
    WNDCLASSA wc = {};
    wc.style = kShellClassStyle;
    wc.lpfnWndProc = ShellWindowProc;
    wc.hInstance = instance;
    wc.hIcon = LoadIconA(instance, MAKEINTRESOURCEA(IDI_SETUP));
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.hbrBackground = nullptr;
    wc.lpszClassName = kProduct.ShellWindowClass;
    return RegisterClassA(&wc) != 0;
}

void UnregisterShellWindowClass(HINSTANCE instance) {
    UnregisterClassA(kProduct.ShellWindowClass, instance);
}

HWND CreateShellWindow(HINSTANCE instance) {
    return CreateWindowExA(0, kProduct.ShellWindowClass, kProduct.ShellWindowTitle,
                           kShellWindowStyle, 0, 0, GetSystemMetrics(SM_CXSCREEN),
                           GetSystemMetrics(SM_CYSCREEN), nullptr, nullptr, instance, nullptr);
}

LRESULT CALLBACK ShellWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE: return 0;
    // Reached by closing from the system menu too, so the message loop ends without command 23 as
    // well.
    case WM_DESTROY: PostQuitMessage(0); return 0;
    case WM_ERASEBKGND: return OnEraseBackground(window, reinterpret_cast<HDC>(wParam));
    case WM_COMMAND: return OnCommand(window, LOWORD(wParam));
    default: return DefWindowProcA(window, message, wParam, lParam);
    }
}
