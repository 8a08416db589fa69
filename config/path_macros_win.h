// ExpandPathMacros over the real system: special folders from the shell, the
// install path from path box 102 of the given wizard dialog.
#pragma once

#include <windows.h>

#include <string>

// Returns the process-wide expansion buffer; copy the result at once.
const char* ExpandPathMacros(HWND window, const char* text);

// A special folder by CSIDL. False when the shell has no such folder; true
// with an empty path when it has one but no file-system path for it.
bool SpecialFolderPath(int csidl, std::string& path);
