/*
 * Defines the process-wide start-up values, null or zero until set.
 */
#include "shell/app_state.h"

HINSTANCE g_instance = nullptr;
HWND g_shellWindow = nullptr;
int g_cdRomFlag = 0;
