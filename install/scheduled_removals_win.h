// The removals scheduled for the next start, seen from a new installation
// (the rules in install/scheduled_removals.h).
#pragma once
#include <windows.h>

// Takes the files that the record names out of the removals scheduled for the
// next start (an uninstallation before this installation may have scheduled
// them). 0 when the schedule could not be read or rewritten.
int KeepRecordedFilesAtRestart(HWND dialog);
