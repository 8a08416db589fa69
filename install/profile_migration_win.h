// The product profile brought over from its older place in the Windows folder.
#pragma once
#include <windows.h>

// Copies the older profile when there is none yet, or when the older one was
// written later. 0 when there is no older profile, or when either is no plain
// file; 1 otherwise.
int MigrateProfileFile(HWND dialog);
