/*
 * Declares a call taking a dialog window and a text list.
 */
#pragma once
#include <windows.h>

int AddProfileItems(HWND dialog, const char* list);
