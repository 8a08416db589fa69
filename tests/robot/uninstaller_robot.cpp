/*
 * Starts a command line and polls the visible dialogs of the new process until it ends or the time
 * runs out. Each pass waits briefly on the process, answers dialogs not yet answered, then forgets
 * those that have gone. Texts, exit code and errors collect in the caller's UninstallerRun.
 */
#include "uninstaller_robot.h"

#include "robot_internal.h"
#include "uninstall/uninstaller_resource.h"

namespace {

const char kDialogClass[] = "#32770";
const int kMessageBoxTextId = 0xFFFF;
const DWORD kPollMs = 20;

std::string TextOf(HWND control) {
    std::string text;
    if (control) robot_internal::ControlTextOf(control, text);
    return text;
}

// Posts instead of sending, so the robot does not wait while the dialog acts. Without such a
// button, the dialog gets the WM_COMMAND that a click would cause.
void Press(HWND dialog, int id) {
    HWND button = GetDlgItem(dialog, id);
    if (button)
        PostMessageA(button, BM_CLICK, 0, 0);
    else
        PostMessageA(dialog, WM_COMMAND, id, 0);
}

// Deals with one window; true when it was one the robot knows.
bool Answer(HWND dialog, Confirmation answer, UninstallerRun& run) {
    // The texts are read before the press, since the dialog may be gone afterwards.
    if (HWND summary = GetDlgItem(dialog, IDC_SUMMARY)) {
        run.headline = TextOf(GetDlgItem(dialog, IDC_HEADLINE));
        run.summary = TextOf(summary);
        Press(dialog, IDOK);
        return true;
    }
    HWND text = GetDlgItem(dialog, kMessageBoxTextId);
    // An unknown window stays out of the answered list, so the next pass tries it again.
    if (!text) return false;
    run.messages.push_back(TextOf(text));
    if (GetDlgItem(dialog, IDYES))
        Press(dialog, answer == Confirmation::Yes ? IDYES : IDNO);
    else
        Press(dialog, IDOK);
    return true;
}

} // namespace

bool RunUninstaller(const std::string& commandLine, Confirmation answer, UninstallerRun& run,
                    DWORD timeoutMs) {
    run = UninstallerRun();
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    // CreateProcessA takes a writable, zero-terminated buffer, hence the copy.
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
        // This wait is also the pause between two passes.
        ended = WaitForSingleObject(process.hProcess, kPollMs) == WAIT_OBJECT_0;
        if (ended) break;
        for (HWND dialog : robot_internal::FindTopLevel(process.dwProcessId, nullptr, kDialogClass,
                                                        nullptr, true)) {
            bool seen = false;
            for (HWND a : answered)
                seen = seen || a == dialog;
            // A window is answered once; its handle may come back for a later one.
            if (!seen && Answer(dialog, answer, run)) answered.push_back(dialog);
        }
        // After an erase the index stays put: with the first of two gone, the second moves to 0
        // and is tested there.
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
    // After a time-out this is normally the 99 given to TerminateProcess, while the function still
    // returns false.
    GetExitCodeProcess(process.hProcess, &run.exitCode);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    return ended;
}
