// Process-wide values set at start-up and read by the other subsystems.
#pragma once

#include <windows.h>

extern HINSTANCE g_instance; // the program's module
extern HWND g_shellWindow;   // the full-screen shell window, owner of the wizard
extern int g_cdRomFlag;      // 1 when the command line holds "/CD"
extern bool g_silent;        // an unattended installation: no window, no message box
extern int g_installOutcome; // the first failure's InstallOutcome, kInstalled while none

// Keeps the outcome of the first failure; later ones follow from it.
void NoteInstallFailure(int outcome);
