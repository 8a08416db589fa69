#pragma once
#include <windows.h>

// Appends a status line to the progress list (133), scrolls it into view and
// repaints the list at once.
void AddProgressLine(HWND dialog, const char* text);

// A message box for the user, then the same text as a progress line; an
// unattended installation shows no box, and the line (in the log) is all.
void TellUser(HWND owner, HWND dialog, const char* text);
