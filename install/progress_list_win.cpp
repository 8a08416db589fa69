#include "install/progress_list.h"

#include "install/wide_text_win.h"
#include "resources/resource_ids.h"
#include "shell/app_state.h"

// The install sequence does not return to the message loop while it runs, so
// the list is repainted here, line by line, or the user would see nothing.
// Drawing is held back while the line is added and scrolled into view: each
// of the two would otherwise repaint the scroll bar on its own, which under
// some window systems costs more than the whole line's decoding.
void AddProgressLine(HWND dialog, const char* text) {
    HWND list = GetDlgItem(dialog, IDC_PROGRESS_LIST);
    if (list == nullptr || text == nullptr) return;
    // Redraw switched back on also shows a window, so a hidden list (the final
    // options run on the finish page) is left to itself.
    const bool shown = IsWindowVisible(list) != 0;
    if (shown) SendMessageW(list, WM_SETREDRAW, FALSE, 0);
    const std::wstring line = Wide(text);
    const LRESULT index =
        SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
    if (index >= 0) SendMessageW(list, LB_SETTOPINDEX, static_cast<WPARAM>(index), 0);
    if (shown) {
        SendMessageW(list, WM_SETREDRAW, TRUE, 0);
        InvalidateRect(list, nullptr, TRUE);
    }
    UpdateWindow(list);
}

void TellUser(HWND owner, HWND dialog, const char* text) {
    if (text == nullptr) return;
    if (!g_silent) MessageBoxW(owner, Wide(text).c_str(), L"Message", MB_ICONINFORMATION);
    AddProgressLine(dialog, text);
}
