#include "shell/shell_window_win.h"

#include "config/product_definition.h"
#include "install/wide_text_win.h"
#include "resources/resource_ids.h"
#include "ui/paint_win.h"

namespace {

// IDC_ARROW, spelled out: the header's macro is the narrow form unless UNICODE is defined.
const LPCWSTR kArrowCursor = MAKEINTRESOURCEW(32512);

constexpr UINT kShellClassStyle = CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS;
constexpr DWORD kShellWindowStyle = WS_CAPTION | WS_SYSMENU;

// The background is the window's own: no class brush, a gradient on erase.
LRESULT OnEraseBackground(HWND window, HDC dc) {
    FillGradient(window, dc, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNSHADOW),
                 nullptr);
    return 1;
}

// Command 23 is the application's one way out. WM_CLOSE reaches the default
// procedure, which destroys the window; the posted quit ends the message loop.
LRESULT OnCommand(HWND window, int id) {
    if (id == IDC_SHELL_CLOSE) {
        PostMessageW(window, WM_CLOSE, 0, 0);
        PostMessageW(window, WM_QUIT, 0, 0);
    }
    return 0;
}

} // namespace

bool RegisterShellWindowClass(HINSTANCE instance) {
    const std::wstring className = Wide(kProduct.ShellWindowClass);
    WNDCLASSW wc = {};
    wc.style = kShellClassStyle;
    wc.lpfnWndProc = ShellWindowProc;
    wc.hInstance = instance;
    wc.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(IDI_SETUP));
    wc.hCursor = LoadCursorW(nullptr, kArrowCursor);
    wc.hbrBackground = nullptr;
    wc.lpszClassName = className.c_str();
    return RegisterClassW(&wc) != 0;
}

void UnregisterShellWindowClass(HINSTANCE instance) {
    UnregisterClassW(Wide(kProduct.ShellWindowClass).c_str(), instance);
}

HWND CreateShellWindow(HINSTANCE instance) {
    return CreateWindowExW(0, Wide(kProduct.ShellWindowClass).c_str(),
                           Wide(kProduct.ShellWindowTitle).c_str(), kShellWindowStyle, 0, 0,
                           GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), nullptr,
                           nullptr, instance, nullptr);
}

LRESULT CALLBACK ShellWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE: return 0;
    case WM_DESTROY: PostQuitMessage(0); return 0;
    case WM_ERASEBKGND: return OnEraseBackground(window, reinterpret_cast<HDC>(wParam));
    case WM_COMMAND: return OnCommand(window, LOWORD(wParam));
    default: return DefWindowProcW(window, message, wParam, lParam);
    }
}
