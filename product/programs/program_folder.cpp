#include "program_folder.h"

#include <windows.h>

void GetProgramFolder(char* folder) {
    DWORD length = GetModuleFileNameA(NULL, folder, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) {
        folder[0] = '\0';
        return;
    }
    char* afterSeparator = folder;
    for (char* p = folder; *p; p = CharNextA(p))
        if (*p == '\\') afterSeparator = p + 1;
    *afterSeparator = '\0';
}
