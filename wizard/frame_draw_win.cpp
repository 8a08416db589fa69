// Owner drawing of the wizard's frame. The side bitmap is loaded for each
// request and released at once; nothing is cached between paints.
#include "wizard/frame_draw_win.h"

#include <cstdint>
#include <cstring>

#include "config/product_definition.h"
#include "resources/resource_ids.h"
#include "shell/app_state_win.h"
#include "ui/paint_win.h"

namespace {

// RT_BITMAP, spelled out: the header's macro is the narrow form unless UNICODE is defined.
const LPCWSTR kBitmapResource = MAKEINTRESOURCEW(2);

// Offsets of the signed width and height in a bitmap information header.
constexpr size_t kBitmapWidthOffset = 4;
constexpr size_t kBitmapHeightOffset = 8;
constexpr DWORD kBitmapHeaderMinimum = 12;

int32_t ReadInt32(const unsigned char* bytes) {
    int32_t value;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

BOOL DrawSideBitmap(const DRAWITEMSTRUCT* item) {
    HBITMAP bitmap =
        static_cast<HBITMAP>(LoadImageW(g_instance, MAKEINTRESOURCEW(kProduct.SideBitmapResource),
                                        IMAGE_BITMAP, 0, 0, LR_DEFAULTCOLOR));
    if (bitmap == nullptr) return TRUE;
    BITMAP info;
    HDC memory = CreateCompatibleDC(item->hDC);
    if (memory != nullptr && GetObjectW(bitmap, sizeof info, &info) != 0) {
        HGDIOBJ previous = SelectObject(memory, bitmap);
        if (previous != nullptr) {
            BitBlt(item->hDC, item->rcItem.left, item->rcItem.top, info.bmWidth, info.bmHeight,
                   memory, 0, 0, SRCCOPY);
            SelectObject(memory, previous);
        }
    }
    if (memory != nullptr) DeleteDC(memory);
    DeleteObject(bitmap);
    return TRUE;
}

// Two gradients meeting at the middle row (an odd height makes the lower half
// one row taller), a light top line and a dark bottom row.
BOOL DrawButtonStrip(HWND dialog, const DRAWITEMSTRUCT* item) {
    const RECT& r = item->rcItem;
    const int half = RectHeight(r) / 2;
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
    const RECT upper = {r.left, r.top, r.right, r.top + half};
    const RECT lower = {r.left, r.top + half, r.right, r.bottom};
    FillGradient(dialog, item->hDC, face, shadow, &upper);
    FillGradient(dialog, item->hDC, shadow, face, &lower);

    const struct {
        int colourIndex;
        int y;
    } lines[] = {{COLOR_BTNHIGHLIGHT, r.top}, {COLOR_BTNSHADOW, r.bottom - 1}};
    for (const auto& line : lines) {
        HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(line.colourIndex));
        if (pen == nullptr) continue;
        HGDIOBJ previous = SelectObject(item->hDC, pen);
        MoveToEx(item->hDC, r.left, line.y, nullptr);
        LineTo(item->hDC, r.right, line.y);
        SelectObject(item->hDC, previous);
        DeleteObject(pen);
    }
    return TRUE;
}

} // namespace

void SizeSideBitmapControl(HWND dialog) {
    HRSRC found =
        FindResourceW(g_instance, MAKEINTRESOURCEW(kProduct.SideBitmapResource), kBitmapResource);
    if (found == nullptr) return;
    HGLOBAL loaded = LoadResource(g_instance, found);
    if (loaded == nullptr) return;
    const auto* header = static_cast<const unsigned char*>(LockResource(loaded));
    if (header != nullptr && SizeofResource(g_instance, found) >= kBitmapHeaderMinimum) {
        const int width = ReadInt32(header + kBitmapWidthOffset);
        int height = ReadInt32(header + kBitmapHeightOffset);
        if (height < 0) height = -height; // a top-down bitmap
        if (width > 0 && height > 0)
            SetWindowPos(GetDlgItem(dialog, IDC_SIDE_BITMAP), nullptr, 0, 0, width, height,
                         SWP_NOZORDER | SWP_NOACTIVATE);
    }
    FreeResource(loaded);
}

BOOL DrawWizardItem(HWND dialog, const DRAWITEMSTRUCT* item) {
    if (!IsWindowVisible(dialog)) return FALSE;
    switch (item->CtlID) {
    case IDC_SIDE_BITMAP: return DrawSideBitmap(item);
    case IDC_INSTALL_PATH:
    case IDC_READY_PATH: return DrawPathDisplay(dialog, item);
    case IDC_BUTTON_STRIP: return DrawButtonStrip(dialog, item);
    default: break;
    }
    if (item->CtlType == ODT_BUTTON) return DrawOwnerButton(dialog, item);
    return FALSE;
}

void CenterWizardDialog(HWND dialog) { CenterWindowOnScreen(dialog); }
