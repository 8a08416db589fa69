/*
 * Finds the running processes whose program file is one of the given files, asks their windows to
 * close and waits a limited time for them to end. CloseInstalledPrograms turns the files into
 * identities, InstalledProcesses matches each process against them through ProgramOf, and
 * AskToClose posts the request window by window. Handles and process ids travel in two vectors
 * that share one index. Nothing is ended by force and no result is returned.
 */
#include "uninstall/uninstall_programs_win.h"

#include <windows.h>

#include <tlhelp32.h>

#include "install/path_text.h"
#include "install/wide_text_win.h"
#include "uninstall/item_check_win.h"

namespace {

const DWORD kCloseWaitMs = 10000;
const DWORD kPollMs = 100;
// How long a program that has just started may take to show its windows.
const DWORD kStartingWaitMs = 2000;

typedef BOOL(WINAPI* QueryImageNameFn)(HANDLE, DWORD, LPWSTR, PDWORD);

// The program file of a process, or empty when it cannot be read.
std::string ProgramOf(DWORD process) {
    // Looked up at run time, once, because Windows before Vista lacks this function and a direct
    // import would keep the program from starting there.
    static const QueryImageNameFn queryImageName =
        reinterpret_cast<QueryImageNameFn>(reinterpret_cast<void*>(
            GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "QueryFullProcessImageNameW")));
    std::string path;
    if (queryImageName) {
        if (HANDLE handle =
                OpenProcess(0x1000 /* PROCESS_QUERY_LIMITED_INFORMATION */, FALSE, process)) {
            std::wstring name(32768, L'\0');
            DWORD size = static_cast<DWORD>(name.size());
            // size goes in as the buffer's capacity and comes back as the length without the
            // terminator, hence the cut.
            if (queryImageName(handle, 0, &name[0], &size)) path = Utf8(name.substr(0, size));
            CloseHandle(handle);
        }
    }
    // Second way, when the function is missing or the process refused the handle: the first module
    // in a process's snapshot is its program file.
    if (path.empty()) {
        HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, process);
        if (snapshot == INVALID_HANDLE_VALUE) return std::string();
        MODULEENTRY32W module = {};
        module.dwSize = sizeof module;
        if (Module32FirstW(snapshot, &module)) path = Utf8(module.szExePath);
        CloseHandle(snapshot);
    }
    return path;
}

bool IsAmong(const FileIdentity& id, const std::vector<FileIdentity>& ids) {
    for (const FileIdentity& known : ids)
        if (SameIdentity(id, known)) return true;
    return false;
}

// The processes that run one of the files, with a handle to wait on.
std::vector<HANDLE> InstalledProcesses(const std::vector<FileIdentity>& programs,
                                       std::vector<DWORD>& ids) {
    // The caller must close these handles. An id is added only together with its handle, so
    // handles[i] and ids[i] mean the same process, and the open handle keeps Windows from giving
    // that id to another process during the wait.
    std::vector<HANDLE> handles;
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return handles;
    PROCESSENTRY32W entry = {};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot, &entry); more;
         more = Process32NextW(snapshot, &entry)) {
        if (entry.th32ProcessID == GetCurrentProcessId() || entry.th32ProcessID == 0) continue;
        FileIdentity id;
        const std::string program = ProgramOf(entry.th32ProcessID);
        if (program.empty() || !IdentityOf(program, id) || !IsAmong(id, programs)) continue;
        HANDLE handle = OpenProcess(SYNCHRONIZE, FALSE, entry.th32ProcessID);
        if (handle == nullptr) continue;
        handles.push_back(handle);
        ids.push_back(entry.th32ProcessID);
    }
    CloseHandle(snapshot);
    return handles;
}

struct CloseRequest {
    DWORD process;
    int windows;
};

// Returns TRUE even for windows it passes over, since FALSE would end the enumeration. The message
// is posted, not sent, so a program that hangs cannot block the uninstaller. Hidden windows are
// not counted.
BOOL CALLBACK AskToClose(HWND window, LPARAM param) {
    CloseRequest& request = *reinterpret_cast<CloseRequest*>(param);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process != request.process || !IsWindowVisible(window)) return TRUE;
    PostMessageW(window, WM_CLOSE, 0, 0);
    ++request.windows;
    return TRUE;
}

} // namespace

void CloseInstalledPrograms(const std::vector<std::string>& files, const TrustedFolders& trusted) {
    std::vector<FileIdentity> programs;
    for (const std::string& file : files) {
        const std::string kProgramExtension = ".exe";
        FileIdentity id;
        // The length test keeps substr from starting before the text and refuses a bare ".exe";
        // "a.exe" has 5 characters, so its last 4 are compared.
        if (file.size() > kProgramExtension.size() &&
            SameUtf8PathIgnoringCase(file.substr(file.size() - kProgramExtension.size()),
                                     kProgramExtension) &&
            IsItemThere(file, ItemKind::File, trusted) && IdentityOf(file, id))
            programs.push_back(id);
    }
    if (programs.empty()) return;
    std::vector<DWORD> ids;
    std::vector<HANDLE> processes = InstalledProcesses(programs, ids);
    // Unsigned subtraction keeps the elapsed time right when the tick count wraps: from 0xFFFFFF00
    // to 0x00000100 is 0x200, or 512 ms.
    const DWORD start = GetTickCount();
    std::vector<bool> asked(processes.size(), false);
    for (bool waiting = !processes.empty(); waiting;) {
        waiting = false;
        for (size_t i = 0; i < processes.size(); ++i) {
            if (WaitForSingleObject(processes[i], 0) == WAIT_OBJECT_0) continue;
            waiting = true;
            if (asked[i]) continue;
            // A program that has just started may not have made its window yet.
            WaitForInputIdle(processes[i], kStartingWaitMs);
            CloseRequest request = {ids[i], 0};
            EnumWindows(AskToClose, reinterpret_cast<LPARAM>(&request));
            // Without a visible window the process is tried again on the next pass, until 2000 ms
            // have gone by. After that it is only waited for, up to the 10000 ms limit that is
            // checked between passes.
            asked[i] = request.windows > 0 || GetTickCount() - start > kStartingWaitMs;
        }
        if (waiting && GetTickCount() - start < kCloseWaitMs)
            Sleep(kPollMs);
        else
            break;
    }
    for (HANDLE process : processes)
        CloseHandle(process);
}
