// Stand-ins until shortcuts are built: no shortcut is made, so both report failure.
#include "install/shortcuts.h"

int AddDesktopShortcut(HWND, const char*, const char*) { return 0; }
int AddStartMenuShortcut(HWND, const char*, const char*) { return 0; }
