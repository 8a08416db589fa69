// The moves of unpacked files into the product's folders (rules in
// install/relocation.h), on the Windows file system and the record on disk.
#pragma once
#include <windows.h>

// Nonzero when both are plain files and first was written later.
int IsFileNewer(const char* first, const char* second);

// Required: every copy must succeed and the first failure stops the list.
// Optional: a file moves only when its source is newer, failures are passed over.
enum RelocationMode { kRequiredRelocation, kOptionalRelocation };
// Required mode: nonzero when every copy succeeded. Optional mode: always nonzero.
int ApplyRelocationList(HWND dialog, const char* list, RelocationMode mode);
