// Window reads of the robot shared between its files. Each answers without
// waiting for the installer's thread, or waits a bounded time.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace robot_internal {

// Wide text as code page 1252, the installer's own.
std::string To1252(const wchar_t* text, int length);
std::string ClassNameOf(HWND window);
// Caption as the window server keeps it.
std::string ServerText(HWND window);
// SendMessageTimeoutW with the robot's short time-out; false when it ran out.
bool SendWithTimeout(HWND window, UINT message, WPARAM wParam, LPARAM lParam, DWORD_PTR* result);
// WM_GETTEXT answered by the control itself.
bool ControlTextOf(HWND window, std::string& text);
DWORD ProcessOf(HWND window);
// Top-level windows of a process by class, and by owner and caption when given.
std::vector<HWND> FindTopLevel(DWORD pid, HWND owner, const char* klass, const char* title,
                               bool visibleOnly);

} // namespace robot_internal
