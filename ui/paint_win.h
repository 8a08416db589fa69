// The installer's own look: colour gradients, bevelled owner-drawn buttons
// (drawn, and taking Enter as push buttons do), framed path boxes, and
// centring a window on the screen. Every colour comes from the current system
// colours at the moment of drawing.
#pragma once

#include <windows.h>

// DrawShadedBand directions.
constexpr int kBandVertical = 1;   // vertical lines side by side, left to right
constexpr int kBandHorizontal = 2; // horizontal lines stacked downwards

// Vertical gradient in bands over rect, or over the window's client area when
// rect is null.
void FillGradient(HWND window, HDC dc, COLORREF start, COLORREF end, const RECT* rect);

// One-pixel lines shading from start towards end (the last line is one step
// short of end). Any other direction draws nothing.
void DrawShadedBand(HDC dc, const RECT& rect, COLORREF start, COLORREF end, int direction);

// A bevelled push button with rounded corners; returns 1. The focused one
// shows the focus cue while keyboard cues are on, unless its window hides
// focus (ODS_NOFOCUSRECT).
int DrawOwnerButton(HWND dialog, const DRAWITEMSTRUCT* item);

// Keyboard cues are off until the user first presses a key in a thread that
// watches for it, as Windows shows focus only once the keyboard is used: a
// mouse user sees the buttons as they always were. The system's own UI state
// cannot tell, as this Wine never hides focus. Once on, they stay on.
void WatchForKeyboardUse();
void StopWatchingForKeyboardUse();
void SetKeyboardCues(bool shown);

// Every owner-drawn button of the dialog takes Enter while it has the focus
// and is pressed by it, as a push button is: otherwise the dialog would press
// its default button instead (an owner-drawn button is never the default one).
// The press reaches the dialog as the button's own click does.
void LetOwnerButtonsTakeEnter(HWND dialog);

// A light box with a dark frame showing the control's text as a path, its
// middle elided when it does not fit; returns 1.
int DrawPathDisplay(HWND dialog, const DRAWITEMSTRUCT* item);

void CenterWindowOnScreen(HWND window);

inline int RectWidth(const RECT& rect) { return rect.right - rect.left; }
inline int RectHeight(const RECT& rect) { return rect.bottom - rect.top; }
