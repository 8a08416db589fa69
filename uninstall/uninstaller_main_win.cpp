// VORNUNIN.EXE: the Tessarine uninstaller. The installer copies it into the
// Windows folder and registers it with Windows as
//     C:\WINDOWS\VORNUNIN.EXE C:\Program Files\Brightmoss\Tessarine\INSTALLD.TXT
// (both paths unquoted). It reads that list of installed files, asks once,
// removes what the list names and what the installation made around it, and
// ends with a summary of what went and what stayed, and why. With "/S"
// before the list's path (the entry's QuietUninstallString) it removes the
// same without asking and shows nothing: not even a refusal, which no one
// would be there to close.
//
// Exit status:
//   0  everything went (the uninstaller's own file goes at the next start);
//   1  something remains, and the summary names it;
//   2  the user said No;
//   3  the list was refused whole: missing, unreadable or not one to follow.
#include <windows.h>

#include <objbase.h>

#include <string>

#include "install/wide_text_win.h"
#include "product_info.h"
#include "uninstall/machine_folders_win.h"
#include "uninstall/uninstall_plan.h"
#include "uninstall/uninstall_removal_win.h"
#include "uninstall/uninstall_summary.h"
#include "uninstaller_resource.h"

namespace {

const char kCaption[] = PRODUCT_NAME " Uninstaller";
const int kAllRemoved = 0;
const int kSomethingLeft = 1;
const int kDeclined = 2;
const int kRecordRefused = 3;

struct Summary {
    std::string headline;
    std::string text;
};

int ShowMessage(const std::string& text, UINT style) {
    return MessageBoxW(nullptr, Wide(text).c_str(), Wide(kCaption).c_str(), style);
}

int Refuse(bool quiet, const std::string& problem) {
    if (!quiet) ShowMessage(problem + "\n\nNothing has been removed.", MB_OK | MB_ICONEXCLAMATION);
    return kRecordRefused;
}

void OnInitSummary(HWND dialog, const Summary& summary) {
    HICON icon = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDI_UNINSTALLER));
    SendMessageW(dialog, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
    SetDlgItemTextW(dialog, IDC_HEADLINE, Wide(summary.headline).c_str());
    SetDlgItemTextW(dialog, IDC_SUMMARY, Wide(summary.text).c_str());
    SetFocus(GetDlgItem(dialog, IDOK));
}

INT_PTR CALLBACK SummaryProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        OnInitSummary(dialog, *reinterpret_cast<const Summary*>(lParam));
        return FALSE; // the focus is set
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) EndDialog(dialog, 0);
        return TRUE;
    }
    return FALSE;
}

int Uninstall(HINSTANCE instance) {
    const UninstallCommand command = ParseUninstallCommand(Utf8(GetCommandLineW()));
    const std::string& recordPath = command.recordPath;
    const bool quiet = command.quiet;
    if (recordPath.empty())
        return Refuse(quiet,
                      "This program removes " PRODUCT_NAME " from this computer. Start it from "
                      "the list of installed programs, which hands it the path of the list of "
                      "installed files (INSTALLD.TXT) in the install folder.");
    UninstallContext context = MachineContext();
    std::string text, error;
    if (!ReadRecordText(recordPath, text, error))
        return Refuse(quiet, "The list of installed files " + recordPath +
                                 " could not be read: " + error + ".");
    context.registered =
        IsRegisteredRecord(context.productName, recordPath, context.registeredRecord);
    UninstallPlan plan;
    if (!PlanUninstall(recordPath, text, context, plan, error)) return Refuse(quiet, error);
    const TrustedFolders trusted = MachineFolders(context);
    const std::string fault = InstallFolderFault(NormalisePath(plan.installPath), trusted);
    if (!fault.empty())
        return Refuse(quiet, recordPath + " names " + plan.installPath +
                                 " as its install folder, which cannot be followed: " + fault +
                                 ".");
    if (!quiet && ShowMessage(UninstallQuestion(PRODUCT_NAME " by " PRODUCT_MAKER, plan),
                              MB_YESNO | MB_ICONQUESTION) != IDYES)
        return kDeclined;

    const std::vector<RemovalOutcome> outcomes = CarryOutPlan(plan, context, trusted);
    if (quiet) return NothingLeft(outcomes) ? kAllRemoved : kSomethingLeft;
    const Summary summary = {UninstallHeadline(PRODUCT_NAME, outcomes),
                             UninstallSummaryText(outcomes)};
    DialogBoxParamW(instance, MAKEINTRESOURCEW(IDD_UNINSTALLER), nullptr, SummaryProc,
                    reinterpret_cast<LPARAM>(&summary));
    return NothingLeft(outcomes) ? kAllRemoved : kSomethingLeft;
}

} // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    // The shell's link object reads the shortcuts back.
    const bool com = SUCCEEDED(CoInitialize(nullptr));
    const int status = Uninstall(instance);
    if (com) CoUninitialize();
    return status;
}
