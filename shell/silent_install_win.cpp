#include "shell/silent_install_win.h"

#include "config/product_definition.h"
#include "install/config_folders_win.h"
#include "install/install_outcome.h"
#include "install/install_record_win.h"
#include "install/install_sequence_win.h"
#include "install/profile_migration_win.h"
#include "install/record_file.h"
#include "install/wide_text_win.h"
#include "resources/resource_ids.h"
#include "shell/app_state_win.h"
#include "shell/command_line.h"
#include "wizard/page_build_win.h"

namespace {

const wchar_t kHostClass[] = L"BrightmossSilentInstallation";

// The unpacker's lines reach the install sequence as they do in the wizard.
LRESULT CALLBACK HostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PROGRESS_LINE) {
        RecordUnpackedFile(window, reinterpret_cast<const char*>(lParam));
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

void AddControl(HWND host, const wchar_t* windowClass, int id, DWORD style) {
    CreateWindowExW(0, windowClass, L"", WS_CHILD | style, 0, 0, 400, 20, host,
                    reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr),
                    nullptr);
}

// The wizard's controls that the install steps read, on a window never shown.
HWND CreateHost(HINSTANCE instance) {
    WNDCLASSW wc = {};
    wc.lpfnWndProc = HostProc;
    wc.hInstance = instance;
    wc.lpszClassName = kHostClass;
    if (!RegisterClassW(&wc)) return nullptr;
    HWND host = CreateWindowExW(0, kHostClass, L"", WS_POPUP, 0, 0, 400, 300, nullptr, nullptr,
                                instance, nullptr);
    if (host == nullptr) return nullptr;
    AddControl(host, L"EDIT", IDC_INSTALL_PATH, ES_AUTOHSCROLL);
    AddControl(host, L"LISTBOX", IDC_PROGRESS_LIST, 0);
    for (int id : {IDC_WHATS_NEW, IDC_START_MENU, IDC_DESKTOP, IDC_DONT_ASK_AGAIN})
        AddControl(host, L"BUTTON", id, BS_AUTOCHECKBOX);
    for (int id : {IDC_NEXT, IDC_PREVIOUS, IDC_QUIT})
        AddControl(host, L"BUTTON", id, BS_PUSHBUTTON);
    return host;
}

// A refused command line installs nothing; its reason goes to the log file
// that the line names, if it names one.
void LogRefusal(const std::string& logFile, const std::string& reason) {
    if (logFile.empty()) return;
    SystemCodePage codePage;
    WriteWholeFile(logFile,
                   EncodeTextFile(InstallLogText(kProduct.ProductName, {reason}), codePage));
}

} // namespace

int RunSilentInstallation(HINSTANCE instance, const std::string& arguments) {
    SilentSwitches switches;
    std::string error;
    if (!ParseSilentSwitches(arguments, switches, error)) {
        LogRefusal(switches.logFile, error);
        return kBadCommandLine;
    }
    g_silent = true;
    g_cdRomFlag = switches.cdRom ? 1 : 0;
    HWND host = CreateHost(instance);
    if (host == nullptr) {
        LogRefusal(switches.logFile, "There has been an internal error: the installation could "
                                     "not make its window.");
        return kInternalError;
    }
    // What the wizard does when it starts, and the options page's defaults.
    CreateConfigFolder(host);
    CreateConfigSubfolder(host, kProduct.ConfigSubfolder);
    MigrateProfileFile(host);
    if (switches.folder.empty())
        SetDefaultInstallPath(host);
    else
        SetDlgItemTextW(host, IDC_INSTALL_PATH, Wide(switches.folder).c_str());
    CheckDlgButton(host, IDC_START_MENU, switches.startMenu ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(host, IDC_DESKTOP, switches.desktop ? BST_CHECKED : BST_UNCHECKED);

    RunInstallSequence(host);
    // The log, as the wizard's end writes it, and its copy.
    WriteInstallLog(host);
    if (!switches.logFile.empty()) WriteInstallLogTo(host, switches.logFile);
    DestroyWindow(host);
    UnregisterClassW(kHostClass, instance);
    return g_installOutcome;
}
