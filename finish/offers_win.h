// The maker's offers: the updater, the e-mail update list and the ad viewer.
#pragma once
#include <windows.h>

// 1 when the updater's INI file names its program ("ApplicationPath" of 6
// characters or more).
int IsUpdaterInstalled(HWND owner);
// 1 when the update list's INI file switches the subscription page off.
int IsUpdateListPromptSuppressed(HWND owner);
// Stores the switch as "1" or "0"; 1 when the write succeeded.
int SetUpdateListPromptSuppressed(HWND owner, int suppressed);
// Opens the subscription form in the browser, maximised, and waits for it.
int OpenUpdateListPage(HWND owner);
// Starts the ad viewer with the graphic at high priority without waiting.
// Always 1; a viewer that cannot be started is passed over in silence.
int RunAdViewer(HWND owner, const char* graphic);
