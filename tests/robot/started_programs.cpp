/*
 * Finds the children of a process in a snapshot of the system's process list, then watches or ends
 * one by its process id. Nothing is kept between calls: each function that opens a handle closes
 * it again, and a caller normally lists the children first and passes on the ids it got.
 */
#include "started_programs.h"

#include <tlhelp32.h>

#include <cstring>

namespace {

const DWORD kPollMs = 15;
const DWORD kEndWaitMs = 5000;
const UINT kEndedExitCode = 98;

struct WindowSearch {
    DWORD process;
    bool found;
};

BOOL CALLBACK FindVisibleWindow(HWND window, LPARAM param) {
    WindowSearch& search = *reinterpret_cast<WindowSearch*>(param);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner == search.process && IsWindowVisible(window)) {
        search.found = true;
        // FALSE stops EnumWindows at the first match.
        return FALSE;
    }
    return TRUE;
}

bool IsRunning(DWORD process) {
    HANDLE handle = OpenProcess(SYNCHRONIZE, FALSE, process);
    if (!handle) return false;
    // A process handle is signalled once its process has ended, so a zero wait that times out
    // means it still runs.
    const bool running = WaitForSingleObject(handle, 0) == WAIT_TIMEOUT;
    CloseHandle(handle);
    return running;
}

} // namespace

std::vector<StartedProgram> ProgramsStartedBy(DWORD parent) {
    std::vector<StartedProgram> children;
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return children;
    PROCESSENTRY32 entry = {};
    // Process32First fails unless the size is set beforehand.
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32First(snapshot, &entry); more; more = Process32Next(snapshot, &entry))
        if (entry.th32ParentProcessID == parent && entry.th32ProcessID != parent) {
            const char* name = strrchr(entry.szExeFile, '\\');
            children.push_back({entry.th32ProcessID, name ? name + 1 : entry.szExeFile});
        }
    CloseHandle(snapshot);
    return children;
}

bool WaitForProgramWindow(DWORD process, DWORD timeoutMs) {
    const DWORD start = GetTickCount();
    for (;;) {
        WindowSearch search = {process, false};
        EnumWindows(FindVisibleWindow, reinterpret_cast<LPARAM>(&search));
        if (search.found) return true;
        // Tested after the search, so even a time-out of 0 gives one look.
        if (!IsRunning(process) || GetTickCount() - start > timeoutMs) return false;
        Sleep(kPollMs);
    }
}

bool EndProgram(DWORD process) {
    HANDLE handle = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, process);
    if (!handle) return true; // gone already
    // TerminateProcess returns before the process has gone, hence the second wait.
    if (WaitForSingleObject(handle, 0) == WAIT_TIMEOUT) TerminateProcess(handle, kEndedExitCode);
    const bool gone = WaitForSingleObject(handle, kEndWaitMs) == WAIT_OBJECT_0;
    CloseHandle(handle);
    return gone;
}
