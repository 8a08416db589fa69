// The installation itself, run from the wizard dialog's private messages.
#pragma once
#include <windows.h>

int RunInstallSequence(HWND dialog);                   // message 1128
int RecordUnpackedFile(HWND dialog, const char* line); // message 1129
int RunFinalOptions(HWND dialog);                      // message 1130
