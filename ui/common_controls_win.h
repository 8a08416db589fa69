// The common controls library (tree view, image lists), loaded by its plain
// name the first time the folder chooser needs it rather than imported at
// start: an installer often runs from a download folder, and a library of
// that name planted there must not be loaded before the program has had its
// say over where libraries come from.
#pragma once

#include <windows.h>
// After windows.h, which it needs.
#include <commctrl.h>

struct CommonControls {
    HIMAGELIST(WINAPI* ImageListCreate)(int width, int height, UINT flags, int initial, int grow);
    int(WINAPI* ImageListAdd)(HIMAGELIST list, HBITMAP image, HBITMAP mask);
    int(WINAPI* ImageListGetImageCount)(HIMAGELIST list);
    BOOL(WINAPI* ImageListDestroy)(HIMAGELIST list);
};

// Loads the library, registers the tree view's window class and looks up the
// image-list functions, once per process; the library stays loaded. Null when
// it cannot be had.
const CommonControls* LoadCommonControls();
