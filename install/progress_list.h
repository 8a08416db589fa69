#pragma once
#include <windows.h>

// Appends a status line to the progress list (133), scrolls it into view and
// repaints the list at once.
void AddProgressLine(HWND dialog, const char* text);
