// The install log, the installed-file record and the uninstall entry.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

int WriteInstallLog(HWND dialog);
// The same log at another path (an unattended installation's "/LOG=").
int WriteInstallLogTo(HWND dialog, const std::string& path);
const char* GetRecordPath(HWND dialog);
void StartInstalledFileRecord(HWND dialog, const char* profileFile, const char* installPath,
                              const char* application);
void AppendRecordEntry(HWND dialog, const char* entry);
void AppendRecordLines(HWND dialog, const std::vector<std::string>& lines);
void RecordMovedFile(HWND dialog, const std::string& source, const std::string& destination);
// The record's text as UTF-8; false when it cannot be read.
bool ReadInstalledFileRecord(HWND dialog, std::string& text);
// Writes the uninstall entry for the uninstaller that is in place now: the
// one still in the install folder when it was unpacked whole, else the one in
// the Windows folder. Without a record, or without either program, no entry
// is written: it would name a list or a program that is not there. Every
// call writes the whole entry again, its size summed from the files that the
// record names at that moment.
void RegisterUninstaller(HWND dialog, bool unpackedWhole);
