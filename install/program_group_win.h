// The Program Manager group, spoken over raw DDE from a hidden window.
#pragma once
#include <windows.h>

HWND CreateDdeWindow(HINSTANCE instance, HINSTANCE previousInstance);
int CreateProgramGroup(HWND dialog, const char* groupName, const char* itemList);
