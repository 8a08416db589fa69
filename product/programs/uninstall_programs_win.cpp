/*
 * Finds the running programs whose file lies in the install folder, asks them to close and gives
 * them a short time to end. One pass over the top-level windows does the finding and the asking,
 * sorting process ids into the two lists of a ProductWindows that lives on the caller's stack. The
 * waiting starts only after that pass, so the programs all shut down side by side.
 */
#include "uninstall_programs_win.h"

#include <windows.h>

#include <tlhelp32.h>

#include <vector>

#include "uninstall_plan.h"

namespace {

// One allowance for all the processes together, not for each.
const DWORD kCloseWaitMs = 5000;

// The program file of a process, or empty when it cannot be read.
std::string ProgramOf(DWORD process) {
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, process);
    if (snapshot == INVALID_HANDLE_VALUE) return std::string();
    MODULEENTRY32 module = {};
    module.dwSize = sizeof module;
    std::string path;
    if (Module32First(snapshot, &module)) path = module.szExePath;
    CloseHandle(snapshot);
    return path;
}

struct ProductWindows {
    std::string installFolder;         // normalised
    std::vector<DWORD> processes;      // of the product, asked to close
    std::vector<DWORD> otherProcesses; // looked at already
};

bool IsAmong(DWORD process, const std::vector<DWORD>& processes) {
    for (DWORD p : processes)
        if (p == process) return true;
    return false;
}

BOOL CALLBACK CloseProductWindow(HWND window, LPARAM param) {
    ProductWindows& found = *reinterpret_cast<ProductWindows*>(param);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process == GetCurrentProcessId() || !IsWindowVisible(window) ||
        IsAmong(process, found.otherProcesses))
        return TRUE;
    // The two lists keep a process with many windows from being looked up more than once.
    if (!IsAmong(process, found.processes)) {
        if (!IsInsideFolder(NormalisePath(ProgramOf(process)), found.installFolder)) {
            found.otherProcesses.push_back(process);
            return TRUE;
        }
        found.processes.push_back(process);
    }
    // Posted, not sent, so a window that does not answer cannot hold up the pass.
    PostMessageA(window, WM_CLOSE, 0, 0);
    return TRUE;
}

} // namespace

void CloseProductPrograms(const std::string& installPath) {
    ProductWindows found;
    found.installFolder = NormalisePath(installPath);
    if (found.installFolder.empty()) return;
    EnumWindows(CloseProductWindow, reinterpret_cast<LPARAM>(&found));
    const DWORD start = GetTickCount();
    for (DWORD process : found.processes) {
        HANDLE handle = OpenProcess(SYNCHRONIZE, FALSE, process);
        if (handle == nullptr) continue;
        // With 3200 ms spent, 1800 ms are left for the next process; after 5000 ms the wait is 0
        // and only tests whether it has ended. The unsigned difference stays right when the tick
        // count wraps.
        const DWORD spent = GetTickCount() - start;
        WaitForSingleObject(handle, spent < kCloseWaitMs ? kCloseWaitMs - spent : 0);
        CloseHandle(handle);
    }
}
