#pragma once
#include <windows.h>

// Verifies the embedded payload, writes it to a temporary file and extracts it
// into destination (ending in a backslash). 1 on success, 0 after a reported failure.
int UnpackPayload(int resourceId, const char* destination, HWND dialog);
const char* WritePayloadToTempFile(const void* data, unsigned long length);
