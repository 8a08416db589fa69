// The shell window: its class, its place on the screen, its painted
// background, command 23 closing the application, and the /CD switch.
#include "shell/shell_window_win.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "config/product_definition.h"
#include "resources/resource_ids.h"
#include "shell/app_state_win.h"
#include "shell/command_line.h"

namespace {

// Registers the class and creates the window for one test, then undoes both, so each test starts
// from a fresh class. If registration fails, window stays null, which is why the tests assert on
// it before using it.
struct ShellWindow {
    HINSTANCE instance = GetModuleHandleA(nullptr);
    HWND window = nullptr;
    bool registered;
    ShellWindow() {
        g_instance = instance;
        registered = RegisterShellWindowClass(instance);
        if (registered) window = CreateShellWindow(instance);
    }
    ~ShellWindow() {
        // A test may already have closed the window itself.
        if (window && IsWindow(window)) DestroyWindow(window);
        MSG m;
        // Empties the message queue, including a WM_QUIT that would otherwise be met by the next
        // test.
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
        }
        // Comes last because a class cannot be unregistered while a window of it exists.
        UnregisterShellWindowClass(instance);
    }
};

} // namespace

TEST(ShellCommandLine, CdSwitchIsACaseSensitiveSubstring) {
    // The switch counts wherever the three characters stand, even inside /CDROM or straight after
    // a path. A null argument string counts as no switch.
    const struct {
        const char* arguments;
        int flag;
    } rows[] = {
        {"/CD", 1}, {"/CDROM", 1}, {"-x /CD -y", 1}, {"D:\\SETUP/CD", 1}, {"/cd", 0}, {"/Cd", 0},
        {"CD", 0},  {"/ CD", 0},   {"", 0},          {nullptr, 0},
    };
    for (const auto& row : rows)
        EXPECT_EQ(HasCdRomSwitch(row.arguments), row.flag)
            << (row.arguments ? row.arguments : "(null)");
}

TEST(ShellWindow, ClassAndPlacement) {
    ShellWindow shell;
    ASSERT_TRUE(shell.registered);
    ASSERT_NE(shell.window, nullptr);
    WNDCLASSW wc;
    ASSERT_TRUE(GetClassInfoW(shell.instance, L"BRIGHTMOSSINSTALLER", &wc));
    EXPECT_EQ(wc.style, 0x000Bu);
    // Without a class brush the system paints no background, which leaves that to the window's own
    // WM_ERASEBKGND handling.
    EXPECT_EQ(wc.hbrBackground, nullptr);
    EXPECT_NE(wc.hIcon, nullptr);
    EXPECT_EQ(wc.cbClsExtra, 0);
    EXPECT_EQ(wc.cbWndExtra, 0);
    EXPECT_EQ(wc.lpszMenuName, nullptr);

    // A window of the wide class: every text it gets keeps its characters.
    EXPECT_TRUE(IsWindowUnicode(shell.window));
    wchar_t title[128] = L"";
    GetWindowTextW(shell.window, title, 128);
    EXPECT_STREQ(title, L"Install Tessarine by Brightmoss");
    const LONG style = GetWindowLongA(shell.window, GWL_STYLE);
    // Only the listed bits are compared: a caption and a system menu must be there, the other six
    // must not, and bits such as visibility are left open.
    EXPECT_EQ(style & (WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX |
                       WS_CHILD | WS_POPUP),
              WS_CAPTION | WS_SYSMENU);
    // The system adds WS_EX_WINDOWEDGE to captioned windows by itself, so it is masked out.
    EXPECT_EQ(GetWindowLongA(shell.window, GWL_EXSTYLE) & ~WS_EX_WINDOWEDGE, 0);
    RECT r;
    GetWindowRect(shell.window, &r);
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.top, 0);
    EXPECT_EQ(r.right, GetSystemMetrics(SM_CXSCREEN));
    EXPECT_EQ(r.bottom, GetSystemMetrics(SM_CYSCREEN));
    EXPECT_EQ(GetWindow(shell.window, GW_CHILD), nullptr);
}

TEST(ShellWindow, BackgroundIsAGradientFromHighlightToShadow) {
    ShellWindow shell;
    ASSERT_NE(shell.window, nullptr);
    RECT client;
    GetClientRect(shell.window, &client);
    // With more than 256 rows a band is at least one row tall, so the band height below cannot be
    // zero.
    ASSERT_GT(client.bottom, 256);

    BITMAPINFO info = {};
    // Four columns are enough, since only the first pixel of each row is read; the negative height
    // puts the top row first.
    info.bmiHeader = {sizeof info.bmiHeader, 4, -client.bottom, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* memory;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &memory, nullptr, 0);
    HGDIOBJ previous = SelectObject(dc, bitmap);
    // A result of 1 tells the system that the background has been erased.
    EXPECT_EQ(SendMessageA(shell.window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0), 1);
    GdiFlush();
    auto at = [&](int y) {
        // The bitmap is 4 pixels wide, so row y starts at index y * 4.
        const uint32_t raw = static_cast<uint32_t*>(memory)[y * 4];
        return RGB((raw >> 16) & 0xFF, (raw >> 8) & 0xFF, raw & 0xFF);
    };
    const COLORREF top = GetSysColor(COLOR_BTNHIGHLIGHT), bottom = GetSysColor(COLOR_BTNSHADOW);
    EXPECT_EQ(at(0), top);
    // The band where the end colour is reached: 256 steps of the band height.
    const int band = client.bottom / 256;
    // At 740 rows the bands are 2 tall and row 512 has the end colour. At exactly 768 rows they
    // are 3 tall and row 768 would lie below the bitmap, so there is nothing to check.
    if (256 * band < client.bottom) {
        EXPECT_EQ(at(256 * band), bottom);
    }
    SelectObject(dc, previous);
    DeleteObject(bitmap);
    DeleteDC(dc);
}

TEST(ShellWindow, CommandTwentyThreeClosesAndQuits) {
    ShellWindow shell;
    ASSERT_NE(shell.window, nullptr);
    MSG m;
    // SendMessageA returns only after the command has been handled, so a message posted in
    // response would already be in the queue.
    SendMessageA(shell.window, WM_COMMAND, IDC_NEXT, 0);
    EXPECT_FALSE(PeekMessageA(&m, shell.window, 0, 0, PM_NOREMOVE)) << "other commands do nothing";

    SendMessageA(shell.window, WM_COMMAND, MAKEWPARAM(IDC_SHELL_CLOSE, BN_CLICKED), 0);
    // The command posts WM_CLOSE rather than destroying the window at once, so the message can be
    // taken from the queue and checked first.
    ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, static_cast<UINT>(WM_CLOSE));
    EXPECT_EQ(m.hwnd, shell.window);
    DispatchMessageA(&m); // the default procedure destroys the window
    EXPECT_FALSE(IsWindow(shell.window));
    // WM_QUIT belongs to the thread and not to a window, so the look-up is not limited to one.
    ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, static_cast<UINT>(WM_QUIT));
}
