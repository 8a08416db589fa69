// The install log, the installed-file record and the uninstall entry.
#pragma once
#include <windows.h>

int WriteInstallLog(HWND dialog);
const char* GetRecordPath(HWND dialog);
void StartInstalledFileRecord(HWND dialog, const char* profileFile, const char* installPath,
                              const char* application);
void AppendRecordEntry(HWND dialog, const char* entry);
// Takes the files that the record names out of the removals scheduled for the
// next start (an uninstallation before this installation may have scheduled
// them). 0 when the schedule could not be read or rewritten.
int KeepRecordedFilesAtRestart(HWND dialog);
