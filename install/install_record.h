// The install log, the installed-file record and the uninstall entry.
#pragma once
#include <windows.h>

int WriteInstallLog(HWND dialog);
const char* GetRecordPath(HWND dialog);
void StartInstalledFileRecord(HWND dialog, const char* profileFile, const char* installPath,
                              const char* application);
void AppendRecordEntry(HWND dialog, const char* entry);
