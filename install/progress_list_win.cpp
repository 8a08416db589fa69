#include "install/progress_list_win.h"

#include "install/wide_text_win.h"
#include "resources/resource_ids.h"
#include "shell/app_state_win.h"
#include "ui/message_box_win.h"

namespace {

// About one display frame: the list is drawn no more often than that.
constexpr double kFrameSeconds = 0.016;

// The list whose drawing is held back, and since when it was last drawn.
struct HeldDrawing {
    HWND list = nullptr;
    double drawnAt = 0;   // seconds
    bool pending = false; // lines added since then, not yet drawn
};
HeldDrawing g_held;

// The performance counter in seconds, not GetTickCount: under Wine the tick
// count moves in steps of about a frame, so "a frame since" would hold after
// anything from 0 to 2 frames.
double CounterSeconds() {
    static const double frequency = [] {
        LARGE_INTEGER perSecond;
        QueryPerformanceFrequency(&perSecond);
        return static_cast<double>(perSecond.QuadPart);
    }();
    LARGE_INTEGER counter;
    QueryPerformanceCounter(&counter);
    return static_cast<double>(counter.QuadPart) / frequency;
}

ProgressListClock g_clock = CounterSeconds;

double Now() { return g_clock(); }

bool FramePassed() { return Now() - g_held.drawnAt >= kFrameSeconds; }

void DrawNow(HWND list) {
    SendMessageW(list, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(list, nullptr, TRUE);
    UpdateWindow(list);
    g_held = {list, Now(), false};
}

} // namespace

// The install sequence does not return to the message loop while it runs, so
// the list is drawn from here, or the user would see nothing. Drawing stays
// off while lines are added and scrolled into view, and comes on at most once
// per display frame: each line drawn on its own would repaint the scroll bar
// twice, which under some window systems costs more than the line's decoding.
// Lines held back are drawn by the next line a frame later, by the unpacker's
// tick while a long member inflates, and at the end of each step.
void AddProgressLine(HWND dialog, const char* text) {
    HWND list = GetDlgItem(dialog, IDC_PROGRESS_LIST);
    if (list == nullptr || text == nullptr) return;
    // Redraw switched back on also shows a window, so a hidden list (the final
    // options run on the finish page) is left to itself. A list whose lines
    // are held counts as shown: where switching redraw off clears a window's
    // visible flag, it would otherwise never be drawn again.
    const bool shown = IsWindowVisible(list) != 0 || (g_held.list == list && g_held.pending);
    // Another list's held lines are drawn before they are left behind.
    if (shown && g_held.list != list) FlushProgressList();
    if (shown) SendMessageW(list, WM_SETREDRAW, FALSE, 0);
    const std::wstring line = Wide(text);
    const LRESULT index =
        SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
    if (index >= 0) SendMessageW(list, LB_SETTOPINDEX, static_cast<WPARAM>(index), 0);
    if (!shown) {
        UpdateWindow(list);
        return;
    }
    if (g_held.list == list && !FramePassed()) {
        g_held.pending = true;
        return;
    }
    DrawNow(list);
}

void TickProgressList() {
    if (g_held.pending && FramePassed() && IsWindow(g_held.list)) DrawNow(g_held.list);
}

void SetProgressListClock(ProgressListClock clock) {
    g_clock = clock != nullptr ? clock : CounterSeconds;
}

void FlushProgressList() {
    if (g_held.pending && IsWindow(g_held.list)) DrawNow(g_held.list);
}

void TellUser(HWND owner, HWND dialog, const char* text) {
    if (text == nullptr) return;
    FlushProgressList();
    if (!g_silent) ShowMessage(owner, text);
    AddProgressLine(dialog, text);
    FlushProgressList();
}
