// The robot: drives the real installer from another process the way a person
// would, through its windows and control IDs. It starts the program, finds the
// shell window and the wizard dialog, reads the page controls and the buttons,
// clicks, types keys, reads the progress list and dismisses message boxes,
// keeping their texts.
//
// Every wait is bounded: a wait that runs out fails with a reason in
// InstallerRun::error and never hangs. Texts are returned in code page 1252,
// the installer's own, so they compare byte for byte with its strings.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

constexpr DWORD kDefaultWaitMs = 10000;
// Starting Wine and unpacking several MiB take a while on a slow machine.
constexpr DWORD kStartWaitMs = 30000;
constexpr DWORD kInstallWaitMs = 120000;

struct ButtonState {
    bool exists = false;
    bool enabled = false;
    std::string caption;
};

struct InstallerRun {
    PROCESS_INFORMATION process = {};
    HWND shell = nullptr;
    HWND wizard = nullptr;
    std::vector<std::string> messages; // texts of the message boxes dismissed, in order
    std::string error;                 // why the last failed call failed
    // Called with a message box's text while the box is still shown, just
    // before the robot dismisses it (to take a screenshot, say).
    std::function<void(const std::string& text)> onMessageBox;
    // A person without a mouse: message boxes are answered with Enter.
    bool keysOnly = false;
    HWND boxTriedByKey = nullptr; // a box Enter did not close yet, already shown to the hook
    DWORD exitCode = STILL_ACTIVE;
};

// Starts the installer with the given argument text (may be empty).
bool StartInstaller(InstallerRun& run, const std::string& exePath, const std::string& arguments);
// Ends the process if it still runs (a scenario that failed half-way) and
// closes the handles. Safe to call twice.
void CloseInstaller(InstallerRun& run);

bool IsInstallerRunning(InstallerRun& run);
// Waits for the process to end, dismissing message boxes meanwhile.
bool WaitForInstallerExit(InstallerRun& run, DWORD timeoutMs = kDefaultWaitMs);

// Waits for the shell window ("BRIGHTMOSSINSTALLER") and then for the wizard
// dialog, a visible top-level dialog owned by it; message boxes shown before
// the wizard appears are dismissed and recorded.
bool WaitForWizard(InstallerRun& run, DWORD timeoutMs = kStartWaitMs);

// Page controls (ID >= 100) of the wizard whose WS_VISIBLE style is set, sorted.
std::vector<int> VisiblePageControls(InstallerRun& run);
// Waits until exactly these page controls are visible (order does not matter).
bool WaitForPageControls(InstallerRun& run, std::vector<int> ids, DWORD timeoutMs = kDefaultWaitMs);

ButtonState GetButtonState(InstallerRun& run, int id);
std::string GetControlText(InstallerRun& run, int id);
bool IsControlChecked(InstallerRun& run, int id);

// Clicks a button or check box as a person would. A missing, hidden or
// disabled control cannot be clicked: the call fails and sends nothing.
// On success the installer has handled the click when the call returns,
// unless the click ended the wizard. A click that starts something long (Next
// into the installation) is better not waited for: the installer answers
// nothing until it is done, so watch the page instead.
bool ClickControl(InstallerRun& run, int id, bool waitUntilHandled = true);
// Keys are typed as at the keyboard: real input, which the system hands to
// the focused control of the foreground window (a key posted to a control
// passes no keyboard hook, and leaves Shift's state alone). The robot first
// makes the installer's active window, the wizard or the dialog or message
// box it has open, the foreground window, as a person brings it to the front.
// Input is handled in its order, but after any posted message: the effect of
// a key is waited for, not synchronised with SyncWithInstaller, and a key
// that should do nothing is shown to have done nothing by the effect of the
// next one.
constexpr WORD kShift = 0x100; // kShift | VK_TAB: Shift+Tab
// Presses and releases the key; false (with the reason) when the installer
// has no window in front to take it.
bool PressKey(InstallerRun& run, WORD key);
// Makes the installer's active window the foreground window, as PressKey
// does before it types; false when there is none.
bool BringInstallerToFront(InstallerRun& run);
// The control of the installer that has the keyboard focus, or null.
HWND FocusedControl(InstallerRun& run);
// Waits until the focus is on this control of the wizard (or of the dialog given).
bool WaitForFocus(InstallerRun& run, int id, HWND dialog = nullptr,
                  DWORD timeoutMs = kDefaultWaitMs);
// Returns once every message posted to the installer so far has been handled.
bool SyncWithInstaller(InstallerRun& run, DWORD timeoutMs = kDefaultWaitMs);

// Lines of the progress list (133).
bool ReadProgressList(InstallerRun& run, std::vector<std::string>& lines);

// Looks for message boxes (caption "Message") of the installer, dismisses each
// and appends its text to run.messages. Returns the number dismissed.
int DismissMessageBoxes(InstallerRun& run);

// Waits until the predicate holds, dismissing message boxes meanwhile. Fails
// with `what` in run.error when the time runs out or the installer ends first.
template <typename Predicate>
bool WaitUntil(InstallerRun& run, Predicate holds, DWORD timeoutMs, const char* what);

// Saves the whole screen as a 24-bit BMP file.
bool SaveScreenshot(const std::string& bmpPath);
// The screen's pixels where the window lies, row by row (0x00RRGGBB);
// empty when they cannot be read.
std::vector<DWORD> WindowPixels(HWND window);
// Closes the visible captioned windows of other programs (the folder window
// that Wine's shell opens for a new program group, some time after the group
// was made) and has the installer's windows repainted where they lay.
// Without a window manager nothing raises the installer above such a window,
// and the parts it covered are not painted again by themselves. Returns the
// captions of the windows it closed.
std::vector<std::string> ClearViewOfInstaller(InstallerRun& run);

// Internal: one polling step of the waits (dismisses message boxes, sleeps).
void RobotPause(InstallerRun& run);
bool RobotProcessEnded(InstallerRun& run);

template <typename Predicate>
bool WaitUntil(InstallerRun& run, Predicate holds, DWORD timeoutMs, const char* what) {
    const DWORD start = GetTickCount();
    for (;;) {
        // Look before dismissing: closing a failure message may end the
        // installer, and with it the state that was being waited for.
        if (holds()) return true;
        DismissMessageBoxes(run);
        if (holds()) return true;
        if (RobotProcessEnded(run)) {
            run.error = std::string("the installer ended while waiting for ") + what;
            return false;
        }
        if (GetTickCount() - start > timeoutMs) {
            run.error = std::string("timed out waiting for ") + what;
            return false;
        }
        RobotPause(run);
    }
}
