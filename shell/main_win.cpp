// The installer's entry point: the shell window covers the screen, the wizard
// runs as a modal dialog owned by it, and the application ends when the wizard
// sends the shell window command 23. With "/S" the installation runs
// unattended instead (shell/silent_install_win.h) and its outcome is the exit
// status. One installation runs at a time.
#include <windows.h>

#include <string>

#include "config/product_definition.h"
#include "install/install_outcome.h"
#include "install/program_group_win.h"
#include "install/wide_text_win.h"
#include "shell/app_state_win.h"
#include "shell/command_line.h"
#include "shell/library_search_win.h"
#include "shell/shell_window_win.h"
#include "shell/silent_install_win.h"
#include "ui/message_box_win.h"
#include "wizard/wizard_dialog_win.h"

namespace {

void ReportRegistrationFailure() {
    const std::string text = std::string("There has been an internal error: this installer could "
                                         "not be registered. Please contact Brightmoss at ") +
                             kProduct.HomePageAddress + " for assistance.";
    ShowMessage(nullptr, text);
}

// Held while this installer runs: a second one would unpack into the same
// folder at the same time. Windows releases it when the process ends.
const wchar_t kRunningMutex[] = L"Global\\BrightmossTessarineSetup";
const char kAnotherInstallationText[] =
    "Another installation of Tessarine is running. Please wait until it has finished, then run "
    "this installer again.";

int RunMessageLoop() {
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return 0;
}

} // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previousInstance, LPSTR arguments, int show) {
    // Before anything can load a library: the installer's folder may hold
    // planted ones. At start the installer imports only libraries that the
    // system always takes from its own folder; load any other after this.
    RestrictLibrarySearch();
    g_instance = instance;
    const std::string commandLine = ArgumentsAfterProgram(Utf8(GetCommandLineW()));
    const bool silent = AsksForSilentInstallation(commandLine);
    HANDLE running = CreateMutexW(nullptr, TRUE, kRunningMutex);
    if (running != nullptr && GetLastError() == ERROR_ALREADY_EXISTS) {
        if (!silent) ShowMessage(nullptr, kAnotherInstallationText);
        CloseHandle(running);
        return kAnotherInstallation;
    }
    if (silent) {
        int outcome = kInternalError;
        if (CreateDdeWindow(instance, previousInstance) != nullptr)
            outcome = RunSilentInstallation(instance, commandLine);
        if (running != nullptr) CloseHandle(running);
        return outcome;
    }
    if (previousInstance == nullptr && !RegisterShellWindowClass(instance)) {
        ReportRegistrationFailure();
        ExitProcess(0);
    }
    if (CreateDdeWindow(instance, previousInstance) == nullptr) return 0;

    g_shellWindow = CreateShellWindow(instance);
    if (g_shellWindow != nullptr) {
        ShowWindow(g_shellWindow, show);
        UpdateWindow(g_shellWindow);
    }
    if (HasCdRomSwitch(arguments)) g_cdRomFlag = 1;

    RunWizard(g_shellWindow);

    // Without a shell window nothing would ever end the message loop, so the
    // wizard then runs on its own and the application ends with it.
    if (g_shellWindow != nullptr) {
        UpdateWindow(g_shellWindow);
        RunMessageLoop();
    }
    UnregisterShellWindowClass(instance);
    if (running != nullptr) CloseHandle(running);
    return 0;
}
