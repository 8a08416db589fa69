// What the archive reader needs from the system. One implementation serves
// POSIX systems (the host tools, tests and fuzzing), one serves Windows.
#pragma once
#include <cstdint>
#include <cstdio>

#include "payload/dos_date_time.h"

// Put between the destination folder and a member name.
extern const char kFolderSeparator;
// Whether member names must also keep clear of the system's device names and of
// components that the system reads as "..".
extern const bool kWindowsNameRules;
// Whether ExtractArchive installs its exit-on-signal handlers unless told otherwise.
extern const bool kExitOnSignalsByDefault;

// File status of path; false when the query fails.
bool QueryFileStatus(const char* path, int64_t* length, bool* isFolder);

// Handles are the C runtime's file descriptors; a negative one is a failure.
int OpenArchiveFile(const char* path);
// Creates the file, or truncates it if it exists, for writing with read and write permission.
int CreateOutputFile(const char* path);
// Switches a handle to untranslated (binary) mode; false on failure.
bool SetUntranslatedMode(int handle);
// Reads up to count bytes; 0 at the end of the file, negative on an error.
int ReadFileBytes(int handle, void* buffer, int count);
// Writes count bytes; returns the number written, negative on an error.
int WriteFileBytes(int handle, const void* data, int count);
bool SeekFile(int handle, int64_t position);
void CloseFile(int handle);

// Sets the file's last-write time to the given local time; creation and access
// times stay as they are. A time the system cannot take (or set) leaves the
// file's time as it is: the member is extracted all the same.
void SetFileLastWriteTime(int handle, const CivilTime& localTime);

// Handlers for interrupt, termination and segmentation fault that end the
// process with exit status 0.
void InstallExitOnSignals();

// Flushes the standard error stream, then reads one line of at most size - 1
// characters from source (the standard input when null) into buffer. Returns
// false, leaving buffer as it was, when nothing could be read, also when the
// process has no such stream.
bool ReadReplyLine(FILE* source, char* buffer, int size);
// Writes text to target (the standard error stream when null) and flushes it;
// nothing happens when the process has no such stream.
void WriteWarningText(FILE* target, const char* text);
void FlushStandardError();
