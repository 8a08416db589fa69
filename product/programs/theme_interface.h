// What a Tessarine theme library offers: one exported function that describes
// the theme, and bitmap resource 1, the tile behind the catalogue window.
#pragma once
#include <windows.h>

#define THEME_TILE_BITMAP 1
#define THEME_DESCRIBE_EXPORT "ThemeDescribe"

#ifndef RC_INVOKED
struct ThemeDescription {
    DWORD size; // set by the caller to sizeof(ThemeDescription)
    char name[32];
    COLORREF background;
    COLORREF text;
    COLORREF accent;
};

// Fills description and returns TRUE when the caller's size is one the
// library knows.
typedef BOOL(WINAPI* ThemeDescribeFunction)(ThemeDescription* description);
#endif
