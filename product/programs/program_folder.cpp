/*
 * Derives the program's folder by cutting its full path just after the last backslash.
 */
#include "program_folder.h"

#include <windows.h>

#include "install/wide_text_win.h"

std::string ProgramFolder() {
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(NULL, path, MAX_PATH);
    // A length equal to the buffer size means a truncated path, so it is treated like a failure.
    if (length == 0 || length >= MAX_PATH) return std::string();
    const std::wstring program(path, length);
    return Utf8(program.substr(0, program.find_last_of(L'\\') + 1));
}
