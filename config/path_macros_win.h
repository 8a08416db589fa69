// ExpandPathMacros over the real system: special folders from the shell, the
// install path from path box 102 of the given wizard dialog.
#pragma once

#include <windows.h>

#include <string>

// Returns the process-wide expansion buffer; copy the result at once.
const char* ExpandPathMacros(HWND window, const char* text);

// The expansion, copied.
std::string ExpandedText(HWND window, const char* text);

// The expanded "%%INSTALLPATH%%" with a final backslash: the install folder
// as every step of the installation uses it (empty for an empty path box).
std::string ExpandedInstallFolder(HWND window);

// A special folder by CSIDL. False when the shell has no such folder; true
// with an empty path when it has one but no file-system path for it.
bool SpecialFolderPath(int csidl, std::string& path);
