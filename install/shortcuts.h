/*
 * Declares the calls that create and record the product's two shortcuts.
 */
#pragma once
#include <windows.h>

int AddDesktopShortcut(HWND dialog, const char* target, const char* name);
int AddStartMenuShortcut(HWND dialog, const char* target, const char* name);
