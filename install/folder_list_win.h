// The product's folders, made from the folder list and recorded as "MKDIR:"
// entries whether or not they had to be made.
#pragma once
#include <windows.h>

int CreateFolderList(HWND dialog, const char* list);
