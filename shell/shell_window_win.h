// The full-screen shell window behind the wizard. It paints a gradient and
// closes the application when the wizard sends it command 23.
#pragma once

#include <windows.h>

// Registers the window class; false when the system refuses it.
bool RegisterShellWindowClass(HINSTANCE instance);
void UnregisterShellWindowClass(HINSTANCE instance);

// Creates the captioned window covering the primary screen (not yet shown).
HWND CreateShellWindow(HINSTANCE instance);

LRESULT CALLBACK ShellWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
