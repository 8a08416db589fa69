// The installer's message box: every message it shows to the user comes as
// an information box with the one caption "Message".
#pragma once
#include <windows.h>

#include <string>

void ShowMessage(HWND owner, const std::string& text);
