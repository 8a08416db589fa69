// A Tessarine theme library. One source serves every theme: each library's
// theme_values.h defines THEME_NAME and the three colours (THEME_BACKGROUND,
// THEME_TEXT, THEME_ACCENT as 0xRRGGBB).
#include "theme_interface.h"
#include "theme_values.h"

#include <string.h>

namespace {

COLORREF FromRgb(unsigned long rgb) {
    return RGB((rgb >> 16) & 0xff, (rgb >> 8) & 0xff, rgb & 0xff);
}

} // namespace

extern "C" __declspec(dllexport) BOOL WINAPI ThemeDescribe(ThemeDescription* description) {
    if (!description || description->size != sizeof(ThemeDescription)) return FALSE;
    static_assert(sizeof THEME_NAME <= sizeof description->name, "the theme's name is too long");
    memcpy(description->name, THEME_NAME, sizeof THEME_NAME);
    description->background = FromRgb(THEME_BACKGROUND);
    description->text = FromRgb(THEME_TEXT);
    description->accent = FromRgb(THEME_ACCENT);
    return TRUE;
}
