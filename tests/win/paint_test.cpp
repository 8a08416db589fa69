// The painting primitives drawn into a 32-bit memory bitmap and read back
// pixel by pixel.
#include "ui/paint_win.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "install/wide_text_win.h"
#include "tests/support/window_text_win.h"

namespace {

// Every Canvas starts filled with this colour, so a pixel that still has it was never painted.
constexpr COLORREF kUntouched = RGB(1, 2, 3); // never produced by the primitives

// A top-down 32-bit DIB section selected into a memory device context.
struct Canvas {
    // Also the row stride: 32-bit pixels need no padding at the end of a row, so pixel (x, y) is
    // bits[y * width + x].
    int width, height;
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    // The bitmap the new device context came with; it has to be selected again before ours can be
    // deleted.
    HGDIOBJ previous = nullptr;
    // Points into memory that belongs to the bitmap, so it is invalid once the bitmap is deleted.
    uint32_t* bits = nullptr;

    Canvas(int w, int h) : width(w), height(h) {
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = w;
        // A negative height stores the top row first, so y counts downwards in memory as it does
        // in GDI calls and no row needs flipping.
        info.bmiHeader.biHeight = -h;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        void* memory = nullptr;
        dc = CreateCompatibleDC(nullptr);
        bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &memory, nullptr, 0);
        bits = static_cast<uint32_t*>(memory);
        previous = SelectObject(dc, bitmap);
        Clear(kUntouched);
    }
    ~Canvas() {
        // GDI does not delete a bitmap that is still selected into a device context, hence the
        // order: deselect, delete the bitmap, delete the context.
        SelectObject(dc, previous);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    void Clear(COLORREF colour) {
        // GDI may hold drawing calls back in a batch. Without the flush an earlier call could
        // still land on the memory after it has been cleared.
        GdiFlush();
        // A COLORREF has red in its low byte, while a 32-bit DIB pixel has blue there, so the
        // components are swapped. RGB(1, 2, 3) is 0x00030201 as a COLORREF and 0x00010203 in the
        // bitmap.
        const uint32_t raw =
            (GetRValue(colour) << 16) | (GetGValue(colour) << 8) | GetBValue(colour);
        for (int i = 0; i < width * height; ++i)
            bits[i] = raw;
    }
    // Flushes first so that finished drawing is what gets read, then turns the pixel back into a
    // COLORREF. The unused top byte is dropped, or it could spoil a comparison. There is no bounds
    // check: x and y must lie inside the canvas.
    COLORREF At(int x, int y) const {
        GdiFlush();
        const uint32_t raw = bits[y * width + x];
        return RGB((raw >> 16) & 0xFF, (raw >> 8) & 0xFF, raw & 0xFF);
    }
};

// Writes red, green, blue as six hex digits, so a failed comparison shows a readable colour:
// RGB(0, 0, 39) becomes 000027.
std::string Hex(COLORREF c) {
    char text[16];
    snprintf(text, sizeof text, "%02x%02x%02x", GetRValue(c), GetGValue(c), GetBValue(c));
    return text;
}

// Stays a single EXPECT_EQ expression, so callers can stream a message onto it.
#define EXPECT_COLOUR(actual, expected) EXPECT_EQ(Hex(actual), Hex(expected))

// The colour after `steps` steps of (to - from) / count from `from`, each
// component cut towards zero.
COLORREF StepColour(COLORREF from, COLORREF to, int steps, int count) {
    auto component = [&](int a, int b) {
        // The cast covers the whole sum and not just the difference. One step of 256 from 40 to 0
        // gives 40 - 0.156 = 39.84, cut to 39; cutting the difference first would leave 40.
        return static_cast<int>(a + static_cast<double>(b - a) / count * steps);
    };
    // RGB keeps only the low byte of a component and nothing clamps here, so steps must stay
    // within 0 to count. Colours past the end are therefore written out by hand in the tests.
    return RGB(component(GetRValue(from), GetRValue(to)), component(GetGValue(from), GetGValue(to)),
               component(GetBValue(from), GetBValue(to)));
}

// A window whose text is the UTF-8 text.
HWND MakeWindow(const char* className, const char* text, int width, int height,
                DWORD style = WS_POPUP) {
    // The style lacks WS_VISIBLE, so by default the window is not shown, and a plain popup has no
    // caption or border to take space from its client area. The caller destroys it.
    return CreateWindowExW(0, Wide(className).c_str(), Wide(text).c_str(), style, 0, 0, width,
                           height, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
}

HFONT MakeArial() {
    // A negative height asks for a character height of 12 rather than a cell height. Without
    // antialiasing the glyph pixels have exactly the text colour, which the pixel comparisons rely
    // on. The caller deletes the font once no device context has it selected.
    return CreateFontW(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0,
                       NONANTIALIASED_QUALITY, 0, L"Arial");
}

// Both canvases must have the same size, since the loops run over the dimensions of the first one
// only.
bool SamePixels(const Canvas& a, const Canvas& b) {
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            if (a.At(x, y) != b.At(x, y)) return false;
    return true;
}

// Captions and paths with letters of several scripts, none of which the
// ANSI code page could carry.
const char kCyrillicGreek[] = "\xD0\x94\xD0\xB0\xD0\xBB\xD0\xB5\xD0\xB5 \xCE\xA3\xCF\x85\xCE\xBD";
const char kChinese[] = "\xE4\xB8\x8B\xE4\xB8\x80\xE6\xAD\xA5";

// Fills in what the system would send with WM_DRAWITEM for a full redraw of a button; the fields
// not set here stay zero. The control and the device context are only referred to, so both must
// outlive the drawing call.
DRAWITEMSTRUCT DrawItem(HWND control, HDC dc, RECT rect, UINT state) {
    DRAWITEMSTRUCT item = {};
    item.CtlType = ODT_BUTTON;
    item.itemAction = ODA_DRAWENTIRE;
    item.itemState = state;
    item.hwndItem = control;
    item.hDC = dc;
    item.rcItem = rect;
    return item;
}

} // namespace

// The 600 rows give bands of 600 / 256 = 2 rows, cut to a whole number. Band 256 starts at row 512
// with the end colour, and 44 more bands follow it.
TEST(FillGradient, BandsStepAndRunOnPastTheEndColour) {
    // Steps of 255/256, 128/256 and -40/256 are exact in binary, so every
    // band's colour is known to the bit.
    const COLORREF start = RGB(0, 0, 40), end = RGB(255, 128, 0);
    // Ten rows more than the rectangle, so that row 600 exists and can be seen to be untouched.
    Canvas canvas(3, 610);
    const RECT rect = {0, 0, 3, 600}; // 300 bands of two rows
    FillGradient(nullptr, canvas.dc, start, end, &rect);
    // Band 299 in numbers: green is 299 * 128 / 256 = 149.5, cut to 149; red would be 297.8 and is
    // held at 255; blue would be -6.7 and is held at 0.
    const struct {
        int row;
        COLORREF colour;
    } rows[] = {
        {0, start},
        {1, start},                              // bands are two rows tall
        {2, RGB(0, 0, 39)},                      // one step: 0.996, 0.5, 39.84
        {511, StepColour(start, end, 255, 256)}, // band 255: one step short
        {512, end},                              // band 256: the end colour
        {599, RGB(255, 149, 0)},                 // band 299: green runs on, red and blue clamp
        {600, kUntouched},
    };
    for (const auto& row : rows)
        EXPECT_COLOUR(canvas.At(1, row.row), row.colour) << "row " << row.row;
}

// With one row per band the number of steps is the height itself. For 100 rows, row 1 is one step
// of (2, 1, 0.5), cut to (2, 1, 0), and row 99 is (198, 99, 49.5), cut to (198, 99, 49). At 512
// rows the bands are two rows tall, so row 510 belongs to band 255.
TEST(FillGradient, HeightsUpTo256HaveOneRowBands) {
    const COLORREF start = RGB(0, 0, 0), end = RGB(200, 100, 50);
    const struct {
        int height;
        int row;
        COLORREF colour;
    } rows[] = {
        {1, 0, start},
        {100, 1, RGB(2, 1, 0)},
        {100, 99, RGB(198, 99, 49)}, // the last row is one step short of the end
        {256, 255, StepColour(start, end, 255, 256)},
        {512, 510, StepColour(start, end, 255, 256)}, // 512 rows: 256 bands, one short
    };
    for (const auto& row : rows) {
        // The two spare rows make row.height a valid row, the first one below the rectangle.
        Canvas canvas(2, row.height + 2);
        const RECT rect = {0, 0, 2, row.height};
        FillGradient(nullptr, canvas.dc, start, end, &rect);
        EXPECT_COLOUR(canvas.At(0, row.row), row.colour)
            << "height " << row.height << " row " << row.row;
        EXPECT_COLOUR(canvas.At(0, row.height), kUntouched) << "height " << row.height;
    }
}

TEST(FillGradient, NothingOutsideTheRectangle) {
    // The 300 full bands cover rows 5 to 604, and band 300 starts at row 605, where only one of
    // its two rows still fits.
    Canvas canvas(8, 620);
    // 601 rows: the last two-row band would reach one row below the rectangle.
    const RECT rect = {2, 5, 6, 606};
    FillGradient(nullptr, canvas.dc, RGB(10, 20, 30), RGB(250, 240, 230), &rect);
    // Red would be 10 + 300 * 240 / 256 = 291, green 277 and blue 264, so all three are held at
    // 255.
    EXPECT_COLOUR(canvas.At(3, 605), RGB(255, 255, 255)); // band 300, past the end colour
    for (int x = 0; x < 8; ++x)
        EXPECT_COLOUR(canvas.At(x, 606), kUntouched) << "x " << x;
    // Row 4 and column 1 lie just outside the top and left edges. Column 6 is the right edge
    // itself, which a RECT leaves out.
    EXPECT_COLOUR(canvas.At(3, 4), kUntouched);
    EXPECT_COLOUR(canvas.At(1, 300), kUntouched);
    EXPECT_COLOUR(canvas.At(6, 300), kUntouched);

    // One rectangle has no height and the other has its bottom above its top. Neither may paint a
    // row, and rows 0 to 19 cover both places.
    const RECT empty = {0, 10, 8, 10}, inverted = {0, 10, 8, 4};
    canvas.Clear(kUntouched);
    FillGradient(nullptr, canvas.dc, RGB(0, 0, 0), RGB(9, 9, 9), &empty);
    FillGradient(nullptr, canvas.dc, RGB(0, 0, 0), RGB(9, 9, 9), &inverted);
    for (int y = 0; y < 20; ++y)
        EXPECT_COLOUR(canvas.At(0, y), kUntouched) << "row " << y;
}

TEST(FillGradient, WithoutRectangleFillsTheClientArea) {
    HWND window = MakeWindow("STATIC", "", 30, 40);
    ASSERT_NE(window, nullptr);
    // The expected area is read from the window and not assumed to be 30 by 40.
    RECT client;
    GetClientRect(window, &client);
    // Four spare columns and rows show whether the fill stops at the client area.
    Canvas canvas(client.right + 4, client.bottom + 4);
    FillGradient(window, canvas.dc, RGB(0, 0, 0), RGB(0, 0, 200), nullptr);
    EXPECT_COLOUR(canvas.At(0, 0), RGB(0, 0, 0));
    // For 40 client rows the last one is 39 steps of 40 from the start, so blue is 200 * 39 / 40 =
    // 195 and not the full 200.
    EXPECT_COLOUR(canvas.At(client.right - 1, client.bottom - 1),
                  StepColour(RGB(0, 0, 0), RGB(0, 0, 200), client.bottom - 1, client.bottom));
    EXPECT_COLOUR(canvas.At(client.right, 0), kUntouched);
    EXPECT_COLOUR(canvas.At(0, client.bottom), kUntouched);
    DestroyWindow(window);
}

// The rectangle is deliberately not square: horizontal lines are counted by its height of 4 and
// vertical ones by its width of 5, so a mix-up of the two changes the colours.
TEST(DrawShadedBand, OnePixelLinesTowardsTheEndColour) {
    const COLORREF from = RGB(0, 0, 40), to = RGB(100, 200, 0);
    Canvas canvas(8, 8);
    const RECT rect = {1, 2, 6, 6}; // 5 wide, 4 high

    DrawShadedBand(canvas.dc, rect, from, to, kBandHorizontal);
    for (int i = 0; i < 4; ++i) {
        EXPECT_COLOUR(canvas.At(1, 2 + i), StepColour(from, to, i, 4)) << "line " << i;
        EXPECT_COLOUR(canvas.At(5, 2 + i), StepColour(from, to, i, 4)) << "line " << i;
        EXPECT_COLOUR(canvas.At(6, 2 + i), kUntouched) << "end point of line " << i;
    }
    // Row 6 is the bottom of the rectangle, which is not part of it; a fifth line would show here.
    EXPECT_COLOUR(canvas.At(1, 6), kUntouched);

    canvas.Clear(kUntouched);
    DrawShadedBand(canvas.dc, rect, from, to, kBandVertical);
    for (int i = 0; i < 5; ++i) {
        EXPECT_COLOUR(canvas.At(1 + i, 2), StepColour(from, to, i, 5)) << "line " << i;
        EXPECT_COLOUR(canvas.At(1 + i, 6), kUntouched) << "end point of line " << i;
    }

    // Two values that are neither direction, then a rectangle without height for horizontal lines
    // and one without width for vertical ones. In the last two cases there are no lines to draw.
    const struct {
        RECT rect;
        int direction;
    } nothing[] = {
        {rect, 0}, {rect, 3}, {{1, 2, 6, 2}, kBandHorizontal}, {{4, 2, 4, 6}, kBandVertical}};
    for (const auto& row : nothing) {
        canvas.Clear(kUntouched);
        DrawShadedBand(canvas.dc, row.rect, from, to, row.direction);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                EXPECT_COLOUR(canvas.At(x, y), kUntouched) << "direction " << row.direction;
    }
}

namespace {

// An owner-drawn button's rendering, with the system colours it uses.
struct ButtonShot {
    // The margin is a strip of canvas round the button in which painting outside the item
    // rectangle would show.
    static constexpr int kWidth = 80, kHeight = 24, kMargin = 3;
    Canvas canvas{kWidth + 2 * kMargin, kHeight + 2 * kMargin};
    RECT rect = {kMargin, kMargin, kMargin + kWidth, kMargin + kHeight};
    // The system colours are read at run time, so the expectations follow whatever colour scheme
    // is in force.
    COLORREF face = GetSysColor(COLOR_BTNFACE);
    COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
    COLORREF highlight = GetSysColor(COLOR_BTNHIGHLIGHT);
    COLORREF text = GetSysColor(COLOR_BTNTEXT);

    // The caption is drawn in the font the device context has, Arial when given.
    explicit ButtonShot(UINT state, const char* caption = "Next", HFONT font = nullptr) {
        // The font stays selected until the canvas deletes its device context, so the caller may
        // delete it only after this object is gone.
        if (font != nullptr) SelectObject(canvas.dc, font);
        HWND button = MakeWindow("BUTTON", caption, kWidth, kHeight);
        const DRAWITEMSTRUCT item = DrawItem(button, canvas.dc, rect, state);
        result = DrawOwnerButton(nullptr, &item);
        // The rendering is in the canvas by now, so the button that supplied the caption is no
        // longer needed.
        DestroyWindow(button);
    }
    // Coordinates count from the button's top-left corner. The margin allows -3 to 82 across and
    // -3 to 26 down; anything beyond leaves the bitmap.
    COLORREF At(int x, int y) const { return canvas.At(rect.left + x, rect.top + y); }

    // Bounding box of the pixels in one colour inside the bevel.
    RECT Box(COLORREF colour) const {
        // Starts inside out, so the first match sets all four edges. If the colour is not found,
        // right stays -1 and left stays 80, which the tests use as the sign for "nothing there".
        RECT box = {kWidth, kHeight, -1, -1};
        // Rows 4 to 19 and columns 3 to 75 leave out the bevel of an unpressed button, whose
        // shades could otherwise be taken for text.
        for (int y = 4; y < kHeight - 4; ++y)
            for (int x = 3; x < kWidth - 4; ++x)
                if (At(x, y) == colour) {
                    box.left = std::min<LONG>(box.left, x);
                    box.top = std::min<LONG>(box.top, y);
                    // Right and bottom are one past the last match, as in any RECT, so a single
                    // pixel gives a box of width 1.
                    box.right = std::max<LONG>(box.right, x + 1);
                    box.bottom = std::max<LONG>(box.bottom, y + 1);
                }
        return box;
    }
    // What DrawOwnerButton returned.
    int result = 0;
};

} // namespace

TEST(DrawOwnerButton, BevelAndRoundedCorners) {
    ButtonShot shot(0);
    const int w = ButtonShot::kWidth, h = ButtonShot::kHeight;
    EXPECT_EQ(shot.result, 1);
    // The shaded bands are 4 lines tall at the top and bottom and 3 columns wide at the sides, and
    // a band ends one step short of its second colour. A component going from 255 to 195 over 4
    // lines is 210 on the last line.
    const struct {
        int x, y;
        COLORREF colour;
        const char* what;
    } pixels[] = {
        {0, 0, kUntouched, "top-left corner"},
        {w - 1, 0, kUntouched, "top-right corner"},
        {0, h - 1, kUntouched, "bottom-left corner"},
        {w - 1, h - 1, kUntouched, "bottom-right corner"},
        {20, 0, shot.highlight, "top band, first line"},
        {20, 3, StepColour(shot.highlight, shot.face, 3, 4), "top band, last line"},
        {20, h - 1, StepColour(shot.face, shot.shadow, 3, 4), "bottom band, last line"},
        {0, 10, shot.highlight, "left band, first column"},
        {w - 1, 10, StepColour(shot.face, shot.shadow, 2, 3), "right band, last column"},
        {w - 1, 2, shot.face, "the pixel set to the face colour"},
        {w / 2, 5, shot.face, "face"},
    };
    for (const auto& p : pixels)
        EXPECT_COLOUR(shot.At(p.x, p.y), p.colour) << p.what;
    // Outside the item rectangle nothing is painted.
    EXPECT_COLOUR(shot.canvas.At(shot.rect.left - 1, shot.rect.top + 5), kUntouched);
    // Right and bottom are exclusive, so these are the first pixels beyond the button.
    EXPECT_COLOUR(shot.canvas.At(shot.rect.right, shot.rect.top + 5), kUntouched);
    EXPECT_COLOUR(shot.canvas.At(shot.rect.left + 5, shot.rect.bottom), kUntouched);
}

TEST(DrawOwnerButton, PressedShiftsBevelAndTextTwoPixels) {
    // Both states are rendered with the same caption and size, so whatever differs comes from
    // ODS_SELECTED alone.
    ButtonShot normal(0), pressed(ODS_SELECTED);
    const int h = ButtonShot::kHeight;
    EXPECT_COLOUR(pressed.At(20, 0), pressed.shadow); // the 2-pixel shadow on top
    EXPECT_COLOUR(pressed.At(20, 1), pressed.shadow);
    EXPECT_COLOUR(pressed.At(1, 10), pressed.shadow);    // and on the left
    EXPECT_COLOUR(pressed.At(20, 2), pressed.highlight); // the top band, moved down
    EXPECT_COLOUR(pressed.At(2, 10), pressed.highlight); // the left band, moved right
    EXPECT_COLOUR(pressed.At(20, h - 1), StepColour(pressed.face, pressed.shadow, 1, 4));
    for (const POINT& corner : {POINT{0, 0}, POINT{ButtonShot::kWidth - 1, h - 1}})
        EXPECT_COLOUR(pressed.At(corner.x, corner.y), kUntouched);

    // Each box surrounds the pixels in the text colour, so comparing the edges measures how far
    // the caption moved and whether it kept its size.
    const RECT a = normal.Box(normal.text), b = pressed.Box(pressed.text);
    ASSERT_LT(a.left, a.right) << "no text drawn";
    EXPECT_EQ(b.left - a.left, 2);
    EXPECT_EQ(b.top - a.top, 2);
    EXPECT_EQ(b.right - a.right, 2);
    EXPECT_EQ(b.bottom - a.bottom, 2);
}

TEST(DrawOwnerButton, DisabledTextInShadowColour) {
    ButtonShot enabled(0), disabled(ODS_DISABLED);
    const RECT text = enabled.Box(enabled.text);
    const RECT grey = disabled.Box(disabled.shadow);
    ASSERT_LT(text.left, text.right);
    // A right edge of -1 is what Box leaves when it finds no pixel of the colour.
    EXPECT_EQ(disabled.Box(disabled.text).right, -1) << "disabled text drawn in the text colour";
    // The same horizontal extent shows that the grey pixels are the caption itself, drawn in
    // place.
    EXPECT_EQ(grey.left, text.left);
    EXPECT_EQ(grey.right, text.right);
    // An enabled button has no shadow colour inside the bevel, so the grey box measured above
    // cannot be part of the bevel.
    EXPECT_EQ(enabled.Box(enabled.shadow).right, -1);
    EXPECT_COLOUR(disabled.At(20, 0), disabled.highlight); // the bevel stays as it is
}

// The caption as the control holds it, in UTF-16: what the bevel alone and
// the wide text drawn over it give, pixel for pixel.
TEST(DrawOwnerButton, CaptionOfAnyScriptDrawnAsItIs) {
    HFONT font = MakeArial();
    for (const char* caption : {"Next", kCyrillicGreek, kChinese}) {
        SCOPED_TRACE(caption);
        ButtonShot shot(0, caption, font);
        // An empty caption leaves just the bevel and the face, onto which the expected text is
        // then drawn.
        ButtonShot reference(0, "", font);
        // The caption is centred in the button less its last row, so the vertical centre depends
        // on this one pixel.
        RECT textRect = {reference.rect.left, reference.rect.top, reference.rect.right,
                         reference.rect.bottom - 1};
        // With an opaque background DrawTextW would fill a box behind the letters and cover the
        // face.
        SetBkMode(reference.canvas.dc, TRANSPARENT);
        SetTextColor(reference.canvas.dc, reference.text);
        DrawTextW(reference.canvas.dc, Wide(caption).c_str(), -1, &textRect,
                  DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        // Two renderings without text would also be equal, so the comparison below counts only if
        // some text was drawn.
        EXPECT_LT(shot.Box(shot.text).left, shot.Box(shot.text).right) << "no text drawn";
        EXPECT_TRUE(SamePixels(shot.canvas, reference.canvas));
    }
    // The shots of each turn are gone with their device contexts, so the font is no longer
    // selected anywhere.
    DeleteObject(font);
}

// The focus cue, the dotted frame of a push button three pixels inside its
// edge (moved with a pressed one), shows only on the focused button while
// keyboard cues are on; without it a focused button looks as any other.
TEST(DrawOwnerButton, FocusCueOnlyWhileKeyboardCuesAreOn) {
    const struct {
        const char* name;
        bool cues;
        UINT state;
        bool cue;
    } rows[] = {
        {"cues off", false, ODS_FOCUS, false},
        {"not focused", true, 0, false},
        {"focused", true, ODS_FOCUS, true},
        {"focused and pressed", true, ODS_FOCUS | ODS_SELECTED, true},
        {"the window hides focus", true, ODS_FOCUS | ODS_NOFOCUSRECT, false},
    };
    const int w = ButtonShot::kWidth, h = ButtonShot::kHeight;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The cue setting outlives a single drawing call, so it is set before each rendering. The
        // plain button is drawn with cues off and keeps only the pressed bit, which leaves the
        // focus frame as the one expected difference.
        SetKeyboardCues(false);
        const ButtonShot plain(row.state & ODS_SELECTED);
        SetKeyboardCues(row.cues);
        const ButtonShot shot(row.state);
        const int shift = (row.state & ODS_SELECTED) ? 2 : 0;
        // The frame's edges, all inclusive: columns 3 and 76, rows 3 and 20, or 5, 78, 5 and 22
        // when pressed.
        const int left = 3 + shift, top = 3 + shift, right = w - 4 + shift, bottom = h - 4 + shift;
        int onFrame = 0, elsewhere = 0;
        // The scan takes in the margin as well, so a frame that strayed outside the button would
        // be counted as elsewhere.
        for (int y = -ButtonShot::kMargin; y < h + ButtonShot::kMargin; ++y)
            for (int x = -ButtonShot::kMargin; x < w + ButtonShot::kMargin; ++x) {
                if (shot.At(x, y) == plain.At(x, y)) continue;
                const bool frame = ((x == left || x == right) && y >= top && y <= bottom) ||
                                   ((y == top || y == bottom) && x >= left && x <= right);
                ++(frame ? onFrame : elsewhere);
            }
        EXPECT_EQ(elsewhere, 0);
        // The sides add up to 73 + 17 = 90, so the whole frame is about 180 pixels and some 90 of
        // them are dots. More than 45 must differ, which leaves room for dots that happen not to
        // change a pixel.
        if (row.cue)
            EXPECT_GT(onFrame, (right - left + bottom - top) / 2) << "too few dots";
        else
            EXPECT_EQ(onFrame, 0);
    }
    // Puts the setting back to off, so later tests in the same process do not inherit the last
    // row's value.
    SetKeyboardCues(false);
}

namespace {

// Holds a window that plays the dialog, its font and a canvas. Draw makes a short-lived button for
// each call, has DrawPathDisplay paint it and keeps the text the button had afterwards.
struct PathBox {
    static constexpr int kWidth = 160, kHeight = 18;
    HWND dialog;
    HFONT font;
    Canvas canvas{kWidth + 4, kHeight + 4};
    // Two pixels in from each side of the canvas, so the surroundings of the box can be checked
    // too.
    RECT rect = {2, 2, 2 + kWidth, 2 + kHeight};

    PathBox() {
        font = MakeArial();
        dialog = MakeWindow("STATIC", "", 200, 100);
        // WM_SETFONT hands over only the handle; the window does not own the font. That is why the
        // destructor destroys the window first and deletes the font last.
        SendMessageW(dialog, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    }
    ~PathBox() {
        DestroyWindow(dialog);
        DeleteObject(font);
    }
    int Draw(const char* text, UINT state = 0) {
        HWND box = MakeWindow("BUTTON", text, kWidth, kHeight);
        const DRAWITEMSTRUCT item = DrawItem(box, canvas.dc, rect, state);
        const int result = DrawPathDisplay(dialog, &item);
        // Has to be read before the button is destroyed.
        textAfter = WindowText(box);
        DestroyWindow(box);
        return result;
    }
    // A reference rendering of a given string, left-aligned in the padded box.
    void DrawReference(Canvas& target, const wchar_t* text) {
        FillRect(target.dc, &rect, GetSysColorBrush(COLOR_BTNHIGHLIGHT));
        FrameRect(target.dc, &rect, GetSysColorBrush(COLOR_BTNSHADOW));
        HGDIOBJ old = SelectObject(target.dc, font);
        SetBkMode(target.dc, TRANSPARENT);
        SetTextColor(target.dc, GetSysColor(COLOR_BTNTEXT));
        // Padding of 4 pixels at the sides and 2 above and below leaves 152 by 14 for the text,
        // the size the elision test measures with.
        RECT inner = {rect.left + 4, rect.top + 2, rect.right - 4, rect.bottom - 2};
        // DT_NOPREFIX matters for paths: without it an ampersand in a folder name would be dropped
        // and the next letter underlined.
        DrawTextW(target.dc, text, -1, &inner, DT_NOPREFIX | DT_SINGLELINE | DT_VCENTER);
        SelectObject(target.dc, old);
    }
    std::string textAfter;
};

} // namespace

TEST(DrawPathDisplay, EmptyTextShowsOnlyBackgroundAndFrame) {
    PathBox box;
    // The second state shows that neither disabled nor selected changes the look of the box.
    for (UINT state : {0u, static_cast<UINT>(ODS_DISABLED | ODS_SELECTED)}) {
        box.canvas.Clear(kUntouched);
        EXPECT_EQ(box.Draw("", state), 1);
        const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
        const COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT);
        for (int y = box.rect.top; y < box.rect.bottom; ++y)
            for (int x = box.rect.left; x < box.rect.right; ++x) {
                // The frame is exactly one pixel wide; the next pixel inwards already has the
                // background colour.
                const bool edge = x == box.rect.left || x == box.rect.right - 1 ||
                                  y == box.rect.top || y == box.rect.bottom - 1;
                // An ASSERT stops at the first wrong pixel instead of reporting up to 160 * 18 =
                // 2880 of them.
                ASSERT_EQ(Hex(box.canvas.At(x, y)), Hex(edge ? shadow : light)) << x << "," << y;
            }
        EXPECT_COLOUR(box.canvas.At(box.rect.right, 5), kUntouched);
    }
}

TEST(DrawPathDisplay, LongPathKeepsItsStartAndLastComponent) {
    // The second path ends in a name with a character that takes four bytes in UTF-8 and two units
    // in UTF-16, so an elision that split the pair would show.
    const struct {
        std::string path;
        std::string last; // the final component the elided text keeps
    } rows[] = {
        {"C:\\Program Files\\Brightmoss\\Tessarine\\Templates\\Seasonal\\Winter\\"
         "Mosaic tiles\\final.txt",
         "\\final.txt"},
        {std::string("C:\\") + kCyrillicGreek + "\\" + kChinese + "\\" + kCyrillicGreek + "\\" +
             kChinese + "\\\xF0\xA0\x80\x80\xCE\xB1.txt",
         "\\\xF0\xA0\x80\x80\xCE\xB1.txt"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.path);
        PathBox box;
        EXPECT_EQ(box.Draw(row.path.c_str()), 1);
        EXPECT_EQ(box.textAfter, row.path); // the control's text is not shortened

        // What the box shows: the path with its middle elided to fit.
        wchar_t shown[512] = L"";
        // The copy must be writable and have room to spare, because DrawTextExW writes the
        // shortened path back into it.
        wcscpy(shown, Wide(row.path).c_str());
        // Where the path is cut depends on glyph widths, so the measuring needs the same font as
        // the drawing.
        HGDIOBJ old = SelectObject(box.canvas.dc, box.font);
        RECT inner = {0, 0, PathBox::kWidth - 8, PathBox::kHeight - 4};
        // DT_CALCRECT only measures, so the canvas keeps what Draw painted, while DT_MODIFYSTRING
        // stores the elided text in shown.
        DrawTextExW(box.canvas.dc, shown, -1, &inner,
                    DT_PATH_ELLIPSIS | DT_MODIFYSTRING | DT_NOPREFIX | DT_SINGLELINE | DT_CALCRECT,
                    nullptr);
        SelectObject(box.canvas.dc, old);
        const std::string elided = Utf8(shown);
        // If the path fitted the box, the checks below would say nothing about elision.
        ASSERT_NE(elided, row.path);
        EXPECT_EQ(elided.compare(0, 3, "C:\\"), 0) << elided;
        EXPECT_NE(elided.find("..."), std::string::npos) << elided;
        // Guards the subtraction below: a shorter string would wrap the unsigned size and make
        // substr throw.
        ASSERT_GE(elided.size(), row.last.size());
        EXPECT_EQ(elided.substr(elided.size() - row.last.size()), row.last) << elided;

        Canvas reference(PathBox::kWidth + 4, PathBox::kHeight + 4);
        box.DrawReference(reference, shown);
        EXPECT_TRUE(SamePixels(box.canvas, reference));
        // A new memory device context starts with the system font. The measuring above put back
        // whatever font Draw had left, so this still tests DrawPathDisplay.
        EXPECT_EQ(GetCurrentObject(box.canvas.dc, OBJ_FONT), GetStockObject(SYSTEM_FONT))
            << "the device context's font was not put back";
    }
}

TEST(CenterWindowOnScreen, PlacesTheWindowInTheMiddle) {
    const int cx = GetSystemMetrics(SM_CXSCREEN), cy = GetSystemMetrics(SM_CYSCREEN);
    // A height of 201 on a 768-row screen gives (768 - 201) / 2 = 283. For the oversized window
    // -101 / 2 is -50 in C++, where rounding down or a right shift would give -51.
    const struct {
        int width, height;
        int left, top;
    } rows[] = {
        {300, 201, (cx - 300) / 2, (cy - 201) / 2},
        {cx, cy, 0, 0},
        {cx + 101, cy + 3, -50, -1}, // larger than the screen: cut towards zero
    };
    for (const auto& row : rows) {
        HWND window = MakeWindow("STATIC", "", row.width, row.height);
        ASSERT_NE(window, nullptr);
        // Moves the window off the origin first, or the row with the screen's own size would pass
        // even if nothing had been centred.
        SetWindowPos(window, nullptr, 7, 9, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        CenterWindowOnScreen(window);
        RECT r;
        GetWindowRect(window, &r);
        EXPECT_EQ(r.left, row.left) << row.width;
        EXPECT_EQ(r.top, row.top) << row.height;
        // Centring may move the window but not resize it.
        EXPECT_EQ(r.right - r.left, row.width);
        DestroyWindow(window);
    }
}
