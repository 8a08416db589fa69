#include "uninstaller_robot.h"

#include "product/programs/uninstaller_resource.h"

namespace {

const char kDialogClass[] = "#32770";
const int kMessageBoxTextId = 0xFFFF;
const UINT kSendTimeoutMs = 1000;
const DWORD kPollMs = 20;

std::string TextOf(HWND control) {
    DWORD_PTR length = 0;
    if (!SendMessageTimeoutA(control, WM_GETTEXTLENGTH, 0, 0, SMTO_NORMAL, kSendTimeoutMs, &length))
        return std::string();
    std::string text(length + 1, '\0');
    DWORD_PTR copied = 0;
    if (!SendMessageTimeoutA(control, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(&text[0]),
                             SMTO_NORMAL, kSendTimeoutMs, &copied))
        return std::string();
    text.resize(copied);
    return text;
}

struct WindowSearch {
    DWORD pid;
    std::vector<HWND> found;
};

BOOL CALLBACK CollectDialogs(HWND window, LPARAM param) {
    WindowSearch& search = *reinterpret_cast<WindowSearch*>(param);
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    char klass[16] = "";
    GetClassNameA(window, klass, sizeof klass);
    if (pid == search.pid && IsWindowVisible(window) && lstrcmpA(klass, kDialogClass) == 0)
        search.found.push_back(window);
    return TRUE;
}

void Press(HWND dialog, int id) {
    HWND button = GetDlgItem(dialog, id);
    if (button)
        PostMessageA(button, BM_CLICK, 0, 0);
    else
        PostMessageA(dialog, WM_COMMAND, id, 0);
}

// Deals with one window; true when it was one the robot knows.
bool Answer(HWND dialog, bool confirm, UninstallerRun& run) {
    if (HWND summary = GetDlgItem(dialog, IDC_SUMMARY)) {
        run.headline = TextOf(GetDlgItem(dialog, IDC_HEADLINE));
        run.summary = TextOf(summary);
        Press(dialog, IDOK);
        return true;
    }
    HWND text = GetDlgItem(dialog, kMessageBoxTextId);
    if (!text) return false;
    run.messages.push_back(TextOf(text));
    if (GetDlgItem(dialog, IDYES))
        Press(dialog, confirm ? IDYES : IDNO);
    else
        Press(dialog, IDOK);
    return true;
}

} // namespace

bool RunUninstaller(const std::string& commandLine, bool confirm, UninstallerRun& run,
                    DWORD timeoutMs) {
    run = UninstallerRun();
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    std::vector<char> line(commandLine.begin(), commandLine.end());
    line.push_back('\0');
    if (!CreateProcessA(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process)) {
        run.error =
            "could not start " + commandLine + " (error " + std::to_string(GetLastError()) + ")";
        return false;
    }
    const DWORD start = GetTickCount();
    std::vector<HWND> answered;
    bool ended = false;
    while (!ended) {
        ended = WaitForSingleObject(process.hProcess, kPollMs) == WAIT_OBJECT_0;
        if (ended) break;
        WindowSearch search = {process.dwProcessId, {}};
        EnumWindows(CollectDialogs, reinterpret_cast<LPARAM>(&search));
        for (HWND dialog : search.found) {
            bool seen = false;
            for (HWND a : answered)
                seen = seen || a == dialog;
            // A window is answered once; its handle may come back for a later one.
            if (!seen && Answer(dialog, confirm, run)) answered.push_back(dialog);
        }
        for (size_t i = 0; i < answered.size();)
            if (!IsWindow(answered[i]) || !IsWindowVisible(answered[i]))
                answered.erase(answered.begin() + i);
            else
                ++i;
        if (GetTickCount() - start > timeoutMs) {
            run.error = "the uninstaller did not end in time";
            TerminateProcess(process.hProcess, 99);
            WaitForSingleObject(process.hProcess, 5000);
            break;
        }
    }
    GetExitCodeProcess(process.hProcess, &run.exitCode);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    return ended;
}
