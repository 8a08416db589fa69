#pragma once
#include <windows.h>

// Lets the user pick the install folder; path is a 260-byte buffer.
int BrowseForInstallFolder(HWND owner, char* path);
