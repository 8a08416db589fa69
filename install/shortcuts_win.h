// Desktop and Start-menu shortcuts to the product's program, made through the
// shell's link object and recorded for the uninstaller.
#pragma once
#include <windows.h>

// Nonzero when the shortcut file was saved. The record receives the link's
// three lines after every attempt, unless the special folder had no path.
int AddDesktopShortcut(HWND dialog, const char* target, const char* name);
int AddStartMenuShortcut(HWND dialog, const char* target, const char* name);

// Makes one link file (COM initialised by the caller): the COM result of the
// first step that failed, or that of the save.
HRESULT CreateShortcut(const char* target, const char* linkPath, const char* description);
