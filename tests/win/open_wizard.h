// The real wizard dialog, built in this process from the installer's own
// resources and owned by a stand-in for the shell window.
#pragma once

#include <windows.h>

#include "resources/resource_ids.h"
#include "shell/app_state_win.h"
#include "wizard/wizard_dialog_win.h"

// Closed however the test ends: a wizard left open would hold the next one up.
// Opening it shows the staleness notice when it is due, so a message box
// catcher must be running first.
struct OpenWizard {
    HWND owner = nullptr;
    HWND dialog = nullptr;
    OpenWizard() {
        g_instance = GetModuleHandleW(nullptr);
        owner = CreateWindowExW(0, L"STATIC", L"shell", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                g_instance, nullptr);
        dialog = CreateDialogParamW(g_instance, MAKEINTRESOURCEW(IDD_WIZARD), owner,
                                    WizardDialogProc, 0);
    }
    ~OpenWizard() {
        if (dialog) DestroyWindow(dialog);
        DestroyWindow(owner);
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        }
    }
    OpenWizard(const OpenWizard&) = delete;
    OpenWizard& operator=(const OpenWizard&) = delete;
};
