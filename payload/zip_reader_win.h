// The archive reader for the wizard: progress lines go to a window.
#pragma once
#include <windows.h>

#include "payload/zip_reader.h"

// Sends each progress line to progressWindow with SendMessage (WM_PROGRESS_LINE,
// wParam 0, lParam the text, valid only during the call); a null window gets none.
int ExtractArchive(const char* archivePath, const char* destinationFolder, HWND progressWindow);
