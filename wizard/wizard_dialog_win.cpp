// The wizard's dialog procedure. Navigation lives in the portable page
// machine; this file is its display: DialogHost carries out what the machine
// asks of the dialog and forwards its calls into the other subsystems.
#include "wizard/wizard_dialog_win.h"

#include "config/path_macros_win.h"
#include "config/product_definition.h"
#include "finish/launch_win.h"
#include "finish/offers_win.h"
#include "install/config_folders_win.h"
#include "install/install_record_win.h"
#include "install/install_sequence_win.h"
#include "install/profile_migration_win.h"
#include "install/wide_text_win.h"
#include "resources/resource_ids.h"
#include "shell/app_state_win.h"
#include "ui/folder_chooser_win.h"
#include "ui/paint_win.h"
#include "wizard/agreement_win.h"
#include "wizard/frame_draw_win.h"
#include "wizard/page_build_win.h"

WizardState g_wizardState;

namespace {

constexpr int kTextCapacity = 260; // control texts in UTF-16 units, NUL included

// The window that closes the application: the wizard's owner, the shell window.
HWND ShellWindowOf(HWND dialog) {
    HWND owner = GetWindow(dialog, GW_OWNER);
    return owner != nullptr ? owner : g_shellWindow;
}

// Shown and enabled: a control that can act. The style bit, since nothing
// counts as visible before the dialog itself shows.
bool CanTakeFocus(HWND control) {
    return (GetWindowLongW(control, GWL_STYLE) & WS_VISIBLE) != 0 && IsWindowEnabled(control);
}

void PostShellCloseCommand(HWND dialog) {
    PostMessageW(ShellWindowOf(dialog), WM_COMMAND, IDC_SHELL_CLOSE, 0);
}

// A wizard that ends while it initialises (the agreement is missing) still
// runs the rest of its initialisation, the staleness notice included. The
// close command waits until then: handled in the notice's message loop, it
// would close the shell window, and with it the notice, under the user.
bool g_initialising = false;
bool g_closeDeferred = false;

struct DialogHost : WizardHost {
    HWND dialog;
    explicit DialogHost(HWND d) : dialog(d) {}

    std::vector<int> PageControlIds() override {
        std::vector<int> ids;
        for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr;
             child = GetWindow(child, GW_HWNDNEXT)) {
            const int id = GetDlgCtrlID(child);
            if (id >= FIRST_PAGE_CONTROL_ID) ids.push_back(id);
        }
        return ids;
    }
    void ShowControl(int id, bool visible) override {
        ShowWindow(GetDlgItem(dialog, id), visible ? SW_SHOW : SW_HIDE);
    }
    void EnableControl(int id, bool enabled) override {
        EnableWindow(GetDlgItem(dialog, id), enabled ? TRUE : FALSE);
    }
    void SetControlText(int id, const std::string& text) override {
        SetDlgItemTextW(dialog, id, Wide(text).c_str());
    }
    std::string GetControlText(int id) override {
        wchar_t text[kTextCapacity] = L"";
        GetDlgItemTextW(dialog, id, text, kTextCapacity);
        return Utf8(text);
    }
    bool IsChecked(int id) override { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }
    void SetDefaultButton(int id) override { SendMessageW(dialog, DM_SETDEFID, id, 0); }
    // A control that loses the focus by being disabled or hidden leaves it
    // nowhere, or on the dialog, where no key would do anything.
    void EnsureFocus(int id) override {
        HWND focus = GetFocus();
        if (focus != nullptr && IsChild(dialog, focus) && CanTakeFocus(focus)) return;
        HWND target = GetDlgItem(dialog, id);
        if (target != nullptr && CanTakeFocus(target))
            SendMessageW(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(target), TRUE);
    }

    void PostRunInstall() override { PostMessageW(dialog, WM_RUN_INSTALL, 0, 0); }
    void SendFinalOptions() override { SendMessageW(dialog, WM_FINAL_OPTIONS, 0, 0); }
    void EndWizardDialog() override { EndDialog(dialog, 1); }
    void PostShellClose() override {
        if (g_initialising)
            g_closeDeferred = true;
        else
            PostShellCloseCommand(dialog);
    }

    void CheckBuildAge() override { ::CheckBuildAge(dialog); }
    std::string ExpandPathMacros(const std::string& text) override {
        return ::ExpandPathMacros(dialog, text.c_str());
    }
    void WriteInstallLog() override { ::WriteInstallLog(dialog); }
    bool BrowseForInstallFolder(std::string& path) override {
        return ::BrowseForInstallFolder(dialog, path) != 0;
    }
    bool RunInstallerProgram(const std::string& path) override {
        return ::RunInstallerProgram(dialog, path.c_str()) != 0;
    }
    void OpenUpdateListPage() override { ::OpenUpdateListPage(dialog); }
};

// Initialisation in its fixed order; the focus is set here, hence FALSE.
INT_PTR OnInitDialog(HWND dialog) {
    g_wizardState = WizardState();
    g_initialising = true;
    g_closeDeferred = false;
    SizeSideBitmapControl(dialog);
    CreateConfigFolder(dialog);
    CreateConfigSubfolder(dialog, kProduct.ConfigSubfolder);
    MigrateProfileFile(dialog);
    BuildWizardPages(dialog, g_wizardState);
    LetOwnerButtonsTakeEnter(dialog);
    SetFocus(GetDlgItem(dialog, IDC_NEXT));
    DialogHost host(dialog);
    ShowWizardPage(host, 0);
    RefreshWizardPage(g_wizardState, host);
    CenterWizardDialog(dialog);
    g_initialising = false;
    if (g_closeDeferred) PostShellCloseCommand(dialog);
    return FALSE;
}

// A notification from a disabled control is dropped: whatever sent it, a
// person could not have clicked there (Next held back by the agreement box).
// Esc, and a request to close the window, are a click on Quit, so they too
// do nothing while Quit is disabled. Enter presses the default button
// through the dialog manager, which sends that button's own click.
INT_PTR OnCommand(HWND dialog, int id, HWND control) {
    if (id == IDCANCEL) {
        id = IDC_QUIT;
        control = GetDlgItem(dialog, IDC_QUIT);
    }
    if (control != nullptr && !IsWindowEnabled(control)) return TRUE;
    DialogHost host(dialog);
    HandleWizardCommand(g_wizardState, host, id);
    // A clicked check box repaints only its box, and under this Wine each
    // such paint while it has the focus flips its focus frame: painted whole,
    // it shows the frame exactly while it has the focus.
    if (control != nullptr && IsWindow(control) &&
        (GetWindowLongW(control, GWL_STYLE) & BS_TYPEMASK) == BS_AUTOCHECKBOX)
        InvalidateRect(control, nullptr, TRUE);
    return TRUE;
}

} // namespace

INT_PTR CALLBACK WizardDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG: return OnInitDialog(dialog);
    case WM_COMMAND: return OnCommand(dialog, LOWORD(wParam), reinterpret_cast<HWND>(lParam));
    case WM_DRAWITEM:
        return DrawWizardItem(dialog, reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
    case WM_RUN_INSTALL: RunInstallSequence(dialog); return 0;
    case WM_PROGRESS_LINE:
        RecordUnpackedFile(dialog, reinterpret_cast<const char*>(lParam));
        return 0;
    case WM_FINAL_OPTIONS: RunFinalOptions(dialog); return 0;
    default: return FALSE;
    }
}

void RunWizard(HWND owner) {
    WatchForKeyboardUse();
    DialogBoxParamW(g_instance, MAKEINTRESOURCEW(IDD_WIZARD), owner, WizardDialogProc, 0);
    StopWatchingForKeyboardUse();
    // The dialog has ended, so the application must end too. Should the close
    // command be missing (the dialog could not be opened, or a dialog loop took
    // the command and dropped it), the shell window would wait for ever.
    if (owner == nullptr || !IsWindow(owner)) return;
    MSG pending;
    if (PeekMessageW(&pending, owner, WM_COMMAND, WM_COMMAND, PM_NOREMOVE) &&
        LOWORD(pending.wParam) == IDC_SHELL_CLOSE)
        return;
    PostMessageW(owner, WM_COMMAND, IDC_SHELL_CLOSE, 0);
}

void EndWizardAfterFailure(HWND dialog) {
    DialogHost host(dialog);
    EndWizard(host);
}
