// Painting primitives of the installer's look.
//
// The gradient works in bands: at most 256 colour steps, each band as tall as
// the height divided by the step count. Bands are drawn until the rectangle is
// covered, so a tall rectangle whose height is no multiple of 256 gets extra
// bands whose colour runs on past the end colour, clamped per component.
#include "ui/paint_win.h"

#include <cstdlib>

namespace {

constexpr int kMaxGradientSteps = 256;
constexpr int kButtonTextCapacity = 260; // UTF-16 units, NUL included
constexpr int kPressedShift = 2;         // pixels right and down while pressed
constexpr int kPathBoxPaddingX = 4;
constexpr int kPathBoxPaddingY = 2;
constexpr int kPathBoxSlack = 16; // extra zeroed characters after the copied text
constexpr int kFocusInset = 3;    // the focus cue inside the bevel, as on a push button
const wchar_t kButtonProcProperty[] = L"OwnerButtonProc";

// Focus cues stay hidden until NoticeKey sees a key pressed or SetKeyboardCues is called.
bool g_keyboardCues = false;
HHOOK g_keyWatch = nullptr;

// A colour as three real components, stepped towards another colour.
struct ColourRun {
    double value[3];
    double step[3];
};

// The step count is a divisor and must be above zero; both callers return early for an empty
// extent. The start colour belongs to the first step and the end colour would come after the last:
// 0 to 255 in 256 steps ends at 254.
ColourRun StartRun(COLORREF start, COLORREF end, int steps) {
    const int from[3] = {GetRValue(start), GetGValue(start), GetBValue(start)};
    const int to[3] = {GetRValue(end), GetGValue(end), GetBValue(end)};
    ColourRun run;
    for (int c = 0; c < 3; ++c) {
        run.value[c] = from[c];
        run.step[c] = static_cast<double>(to[c] - from[c]) / steps;
    }
    return run;
}

// Each component cut towards zero, low 8 bits kept.
COLORREF RunColour(const ColourRun& run) {
    return RGB(static_cast<int>(run.value[0]) & 0xFF, static_cast<int>(run.value[1]) & 0xFF,
               static_cast<int>(run.value[2]) & 0xFF);
}

// FillGradient clamps because it may draw more bands than there are steps. DrawShadedBand draws
// exactly as many lines as steps, so its values stay between the two colours.
void AdvanceRun(ColourRun& run, bool clamp) {
    for (int c = 0; c < 3; ++c) {
        run.value[c] += run.step[c];
        if (clamp) {
            if (run.value[c] < 0) run.value[c] = 0;
            if (run.value[c] > 255) run.value[c] = 255;
        }
    }
}

void FillSolid(HDC dc, const RECT& rect, COLORREF colour) {
    HBRUSH brush = CreateSolidBrush(colour);
    if (brush == nullptr) return;
    FillRect(dc, &rect, brush);
    DeleteObject(brush);
}

void DrawLine(HDC dc, int x1, int y1, int x2, int y2, COLORREF colour) {
    HPEN pen = CreatePen(PS_SOLID, 1, colour);
    if (pen == nullptr) return;
    HGDIOBJ previous = SelectObject(dc, pen);
    MoveToEx(dc, x1, y1, nullptr);
    // LineTo leaves out the end point, so a line drawn to a rectangle's right edge stops at its
    // last pixel inside.
    LineTo(dc, x2, y2);
    // A pen still selected in a device context cannot be deleted properly, so the previous one
    // goes back first.
    SelectObject(dc, previous);
    DeleteObject(pen);
}

RECT Shifted(RECT rect, int by) {
    OffsetRect(&rect, by, by);
    return rect;
}

// The item rectangle without its four corner pixels, so the button looks rounded.
HRGN RoundedButtonRegion(const RECT& r) {
    HRGN region = CreateRectRgn(r.left, r.top, r.right, r.bottom);
    if (region == nullptr) return nullptr;
    const POINT corners[4] = {
        {r.left, r.top}, {r.right - 1, r.top}, {r.left, r.bottom - 1}, {r.right - 1, r.bottom - 1}};
    for (const POINT& p : corners) {
        HRGN pixel = CreateRectRgn(p.x, p.y, p.x + 1, p.y + 1);
        // A corner that cannot be cut out just stays square.
        if (pixel == nullptr) continue;
        CombineRgn(region, region, pixel, RGN_DIFF);
        DeleteObject(pixel);
    }
    return region;
}

// The first key pressed turns the cues on and has the focused control
// repainted at once, with its cue.
LRESULT CALLBACK NoticeKey(int code, WPARAM key, LPARAM flags) {
    // The next hook runs first and its result is returned unchanged, so watching never swallows a
    // key.
    const LRESULT result = CallNextHookEx(g_keyWatch, code, key, flags);
    const bool pressed = (HIWORD(flags) & KF_UP) == 0;
    // HC_ACTION leaves out messages that were only peeked at and remain in the queue. Once the
    // cues are on, later keys cost nothing more than this test.
    if (code == HC_ACTION && pressed && !g_keyboardCues) {
        SetKeyboardCues(true);
        HWND focus = GetFocus();
        if (focus != nullptr) InvalidateRect(focus, nullptr, FALSE);
    }
    return result;
}

// The dialog manager passes the pending message with WM_GETDLGCODE, or null when it asks in
// general.
bool IsEnterKeyDown(LPARAM query) {
    const MSG* message = reinterpret_cast<const MSG*>(query);
    return message != nullptr && message->message == WM_KEYDOWN && message->wParam == VK_RETURN;
}

// Makes Enter press the button that has the focus. An owner-drawn button cannot also have the
// default-button style, so the dialog manager would otherwise turn Enter into the dialog's default
// command.
LRESULT CALLBACK OwnerButtonProc(HWND button, UINT message, WPARAM wParam, LPARAM lParam) {
    // Fetched before the message is handled, because WM_NCDESTROY removes the property and the
    // original procedure must still be called afterwards.
    const auto original = reinterpret_cast<WNDPROC>(GetPropW(button, kButtonProcProperty));
    switch (message) {
    case WM_GETDLGCODE:
        // DLGC_WANTMESSAGE has the key delivered to the button as WM_KEYDOWN, handled below. Other
        // keys, such as Tab, keep their usual meaning in the dialog.
        if (IsEnterKeyDown(lParam))
            return CallWindowProcW(original, button, message, wParam, lParam) | DLGC_WANTMESSAGE;
        break;
    case WM_KEYDOWN:
        if (wParam != VK_RETURN) break;
        // The parent receives the same WM_COMMAND as for a mouse click, so its handlers need no
        // case for the keyboard. It is sent, so the dialog's handler has run when this returns.
        SendMessageW(GetParent(button), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(button), BN_CLICKED),
                     reinterpret_cast<LPARAM>(button));
        return 0;
    // This is the last message a window gets, so the subclassing is undone here and the property
    // does not outlive its use.
    case WM_NCDESTROY:
        SetWindowLongPtrW(button, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original));
        RemovePropW(button, kButtonProcProperty);
        break;
    default: break;
    }
    return CallWindowProcW(original, button, message, wParam, lParam);
}

bool IsOwnerDrawnButton(HWND window) {
    wchar_t className[16] = L"";
    GetClassNameW(window, className, 16);
    // Button types are values within the mask and not separate bits, so the masked style is
    // compared whole. The class name is compared without regard to case.
    return lstrcmpiW(className, L"button") == 0 &&
           (GetWindowLongW(window, GWL_STYLE) & BS_TYPEMASK) == BS_OWNERDRAW;
}

} // namespace

void FillGradient(HWND window, HDC dc, COLORREF start, COLORREF end, const RECT* rect) {
    RECT area;
    if (rect != nullptr) {
        area = *rect;
    } else if (!GetClientRect(window, &area)) {
        return;
    }
    const int height = RectHeight(area);
    if (height <= 0) return;

    // A height of 100 gives 100 steps of one pixel. A height of 600 gives 256 steps in bands of 2
    // pixels, so 300 bands are drawn and the last 44 lie past the end colour.
    const int steps = height <= kMaxGradientSteps ? height : kMaxGradientSteps;
    // The start colour lies under the bands and shows through wherever a band's brush cannot be
    // created.
    FillSolid(dc, area, start);
    int band = height / steps;
    if (band < 1) band = 1;
    ColourRun run = StartRun(start, end, steps);
    SetMapMode(dc, MM_TEXT);

    for (int y = 0; y < height; y += band) {
        // The last band stops at the rectangle's bottom: nothing below it is touched.
        const int bottom = y + band < height ? area.top + y + band : area.bottom;
        const RECT stripe = {area.left, area.top + y, area.right, bottom};
        FillSolid(dc, stripe, RunColour(run));
        AdvanceRun(run, true);
    }
}

// The direction is that of the lines: horizontal lines change colour from top to bottom, vertical
// ones from left to right. Any other value draws nothing. With 4 lines the colours lie at 0, 1/4,
// 1/2 and 3/4 of the way, and the end colour is left for the pixels that follow.
void DrawShadedBand(HDC dc, const RECT& rect, COLORREF start, COLORREF end, int direction) {
    int length;
    if (direction == kBandHorizontal)
        length = RectHeight(rect);
    else if (direction == kBandVertical)
        length = RectWidth(rect);
    else
        return;
    if (length <= 0) return;

    ColourRun run = StartRun(start, end, length);
    for (int i = 0; i < length; ++i) {
        if (direction == kBandHorizontal)
            DrawLine(dc, rect.left, rect.top + i, rect.right, rect.top + i, RunColour(run));
        else
            DrawLine(dc, rect.left + i, rect.top, rect.left + i, rect.bottom, RunColour(run));
        AdvanceRun(run, false);
    }
}

int DrawOwnerButton(HWND, const DRAWITEMSTRUCT* item) {
    HDC dc = item->hDC;
    const RECT& r = item->rcItem;
    const int shift = (item->itemState & ODS_SELECTED) ? kPressedShift : 0;
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
    const COLORREF highlight = GetSysColor(COLOR_BTNHIGHLIGHT);

    HRGN clip = RoundedButtonRegion(r);
    // The clip keeps the corner pixels as they were and cuts off what the pressed shift pushes
    // past the right and bottom edges. Without a region the button is drawn square.
    if (clip != nullptr) SelectClipRgn(dc, clip);

    FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
    // The pressed picture moves 2 pixels right and down, which bares a strip along the top and the
    // left; both are filled with shadow. The left strip starts below the top one.
    if (shift != 0) {
        const RECT top = {r.left, r.top, r.right, r.top + kPressedShift};
        const RECT left = {r.left, r.top + kPressedShift, r.left + kPressedShift, r.bottom};
        FillRect(dc, &top, GetSysColorBrush(COLOR_BTNSHADOW));
        FillRect(dc, &left, GetSysColorBrush(COLOR_BTNSHADOW));
    }

    struct Bevel {
        RECT rect;
        int direction;
        COLORREF from, to;
    };
    // Later bevels are painted over earlier ones where they meet, so the order decides how the
    // corners look.
    const Bevel bevels[] = {
        {{r.left, r.top, r.right, r.top + 4}, kBandHorizontal, highlight, face},
        {{r.left, r.bottom - 4, r.right, r.bottom}, kBandHorizontal, face, shadow},
        {{r.left, r.top + 1, r.left + 2, r.bottom - 2}, kBandVertical, highlight, face},
        {{r.right - 3, r.top + 2, r.right, r.bottom - 2}, kBandVertical, face, shadow},
    };
    for (const Bevel& bevel : bevels)
        DrawShadedBand(dc, Shifted(bevel.rect, shift), bevel.from, bevel.to, bevel.direction);
    SetPixel(dc, r.right - 1, r.top + 2, face);

    wchar_t text[kButtonTextCapacity] = L"";
    GetWindowTextW(item->hwndItem, text, kButtonTextCapacity);
    RECT textRect = Shifted({r.left, r.top, r.right, r.bottom - 1}, shift);
    const int previousMode = SetBkMode(dc, TRANSPARENT);
    const COLORREF previousColour = SetTextColor(
        dc, GetSysColor((item->itemState & ODS_DISABLED) ? COLOR_BTNSHADOW : COLOR_BTNTEXT));
    // Prefixes are left on, so an ampersand in the button's text underlines the letter after it.
    DrawTextW(dc, text, -1, &textRect, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    SetTextColor(dc, previousColour);
    SetBkMode(dc, previousMode);

    // The cue needs the focus, no request from the system to hide it, and a keyboard already in
    // use.
    if ((item->itemState & ODS_FOCUS) && !(item->itemState & ODS_NOFOCUSRECT) && g_keyboardCues) {
        RECT focus = Shifted(r, shift);
        InflateRect(&focus, -kFocusInset, -kFocusInset);
        const COLORREF previousText = SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
        const COLORREF previousBack = SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
        // The rectangle is combined by XOR and would vanish if drawn twice over the same pixels,
        // so it relies on the face having been repainted above.
        DrawFocusRect(dc, &focus);
        SetBkColor(dc, previousBack);
        SetTextColor(dc, previousText);
    }

    // The context goes back without a clip. It held only a copy of the region, so the region
    // itself is still to be deleted here.
    SelectClipRgn(dc, nullptr);
    if (clip != nullptr) DeleteObject(clip);
    return 1;
}

int DrawPathDisplay(HWND dialog, const DRAWITEMSTRUCT* item) {
    HDC dc = item->hDC;
    const RECT& r = item->rcItem;
    FillRect(dc, &r, GetSysColorBrush(COLOR_BTNHIGHLIGHT));
    FrameRect(dc, &r, GetSysColorBrush(COLOR_BTNSHADOW));

    const int length = GetWindowTextLengthW(item->hwndItem);
    // An empty text, or no memory for it below, leaves just the framed box, and the item still
    // counts as drawn.
    if (length <= 0) return 1;
    auto* text =
        static_cast<wchar_t*>(calloc(static_cast<size_t>(length) + kPathBoxSlack, sizeof(wchar_t)));
    if (text == nullptr) return 1;
    GetWindowTextW(item->hwndItem, text, length + 1);

    RECT textRect = {r.left + kPathBoxPaddingX, r.top + kPathBoxPaddingY,
                     r.right - kPathBoxPaddingX, r.bottom - kPathBoxPaddingY};
    // Null means the dialog uses the system font; the context then keeps the font it has, and
    // nothing is put back at the end.
    HFONT font = reinterpret_cast<HFONT>(SendMessageW(dialog, WM_GETFONT, 0, 0));
    HGDIOBJ previousFont = font != nullptr ? SelectObject(dc, font) : nullptr;
    const int previousMode = SetBkMode(dc, TRANSPARENT);
    const COLORREF previousColour = SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    // A path too wide for the box loses its middle, so its last component stays visible where
    // possible. DT_NOPREFIX keeps an ampersand in a folder name from becoming an underline.
    DrawTextExW(dc, text, -1, &textRect,
                DT_PATH_ELLIPSIS | DT_NOPREFIX | DT_SINGLELINE | DT_VCENTER, nullptr);
    SetTextColor(dc, previousColour);
    SetBkMode(dc, previousMode);
    if (previousFont != nullptr) SelectObject(dc, previousFont);
    free(text);
    return 1;
}

// The hook covers the calling thread alone, so it must be set from the thread that runs the
// dialogs. A second call keeps the first hook.
void WatchForKeyboardUse() {
    if (g_keyWatch == nullptr)
        g_keyWatch = SetWindowsHookExW(WH_KEYBOARD, NoticeKey, nullptr, GetCurrentThreadId());
}

// May be called without a hook or twice, and watching can start again afterwards. Cues already
// turned on stay on.
void StopWatchingForKeyboardUse() {
    if (g_keyWatch != nullptr) UnhookWindowsHookEx(g_keyWatch);
    g_keyWatch = nullptr;
}

void SetKeyboardCues(bool shown) { g_keyboardCues = shown; }

// Reaches only the dialog's direct children that exist at the time, so it is called from
// WM_INITDIALOG, when the template's controls are there.
void LetOwnerButtonsTakeEnter(HWND dialog) {
    for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT)) {
        // The property marks a button already done. Doing it twice would store OwnerButtonProc as
        // its own original and make it call itself without end.
        if (!IsOwnerDrawnButton(child) || GetPropW(child, kButtonProcProperty) != nullptr) continue;
        const LONG_PTR original = GetWindowLongPtrW(child, GWLP_WNDPROC);
        // Stored before the procedure is exchanged, because OwnerButtonProc needs the original
        // from its first message on.
        SetPropW(child, kButtonProcProperty, reinterpret_cast<HANDLE>(original));
        SetWindowLongPtrW(child, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(OwnerButtonProc));
    }
}

void CenterWindowOnScreen(HWND window) {
    RECT rect;
    if (!GetWindowRect(window, &rect)) return;
    // Measured on the primary screen: a window 400 wide on a screen of 1920 starts at 760. One
    // larger than the screen gets a negative start and overhangs equally on both sides.
    const int left = (GetSystemMetrics(SM_CXSCREEN) - RectWidth(rect)) / 2;
    const int top = (GetSystemMetrics(SM_CYSCREEN) - RectHeight(rect)) / 2;
    // SWP_NOSIZE has the two zero sizes ignored, and SWP_NOZORDER the null window before them.
    SetWindowPos(window, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}
