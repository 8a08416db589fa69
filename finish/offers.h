// The maker's offers: updater, e-mail update list, ad viewer.
#pragma once
#include <windows.h>

int IsUpdaterInstalled(HWND owner);
int IsUpdateListPromptSuppressed(HWND owner);
int SetUpdateListPromptSuppressed(HWND owner, int suppressed);
int OpenUpdateListPage(HWND owner);
int RunAdViewer(HWND owner, const char* graphic);
