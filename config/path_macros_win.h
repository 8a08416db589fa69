// ExpandPathMacros over the real system: special folders from the shell, the
// install path from path box 102 of the given wizard dialog.
#pragma once

#include <windows.h>

// Returns the process-wide expansion buffer; copy the result at once.
const char* ExpandPathMacros(HWND window, const char* text);
