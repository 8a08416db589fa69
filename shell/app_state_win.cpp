/*
 * Defines the process-wide values and keeps the first nonzero installation failure.
 */
#include "shell/app_state_win.h"

HINSTANCE g_instance = nullptr;
HWND g_shellWindow = nullptr;
int g_cdRomFlag = 0;
bool g_silent = false;
int g_installOutcome = 0;

void NoteInstallFailure(int outcome) {
    if (g_installOutcome == 0) g_installOutcome = outcome;
}
