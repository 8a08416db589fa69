// The per-user configuration folder and its product subfolder, made when the
// wizard starts. A folder that cannot be made is passed over: what later
// needs it fails in its own way.
#pragma once
#include <windows.h>

void CreateConfigFolder(HWND dialog);
void CreateConfigSubfolder(HWND dialog, const char* name);
