// Folder creation and file relocation.
#pragma once
#include <windows.h>

void CreateConfigFolder(HWND dialog);
void CreateConfigSubfolder(HWND dialog, const char* name);
// Gives 0 without a legacy file or when a needed time cannot be read, otherwise 1.
int MigrateProfileFile(HWND dialog);
int CreateFolderPath(const char* path);
int CreateFolderList(HWND dialog, const char* list);
int IsFileNewer(const char* first, const char* second);
int RelocateByPattern(HWND dialog, const char* pattern, const char* destination, int newerOnly);

// The mode reaches the relocation rules as a bool, true for kRequiredRelocation.
enum RelocationMode { kRequiredRelocation, kOptionalRelocation };
int ApplyRelocationList(HWND dialog, const char* list, RelocationMode mode);
