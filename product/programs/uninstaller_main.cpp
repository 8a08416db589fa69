// VORNUNIN.EXE: the Tessarine uninstaller. The installer copies it into the
// Windows folder and registers it with Windows as
//     C:\WINDOWS\VORNUNIN.EXE C:\Program Files\Brightmoss\Tessarine\INSTALLD.TXT
// (both paths unquoted). It reads that list of installed files, asks once,
// removes what the list names and what the installation made around it, and
// ends with a summary of what went and what stayed, and why.
//
// Exit status: 0 when everything went, 1 when something was left, 2 when
// nothing was removed (no usable list, or the user said no).
#include <windows.h>

#include <string>

#include "product_info.h"
#include "uninstall_plan.h"
#include "uninstall_programs_win.h"
#include "uninstall_removal_win.h"
#include "uninstall_summary.h"
#include "uninstaller_resource.h"

namespace {

const char kCaption[] = PRODUCT_NAME " Uninstaller";
const int kAllRemoved = 0;
const int kSomethingLeft = 1;
const int kNothingRemoved = 2;

struct Summary {
    std::string headline;
    std::string text;
};

void ShowProblem(const std::string& problem) {
    const std::string text = problem + "\n\nNothing has been removed.";
    MessageBoxA(nullptr, text.c_str(), kCaption, MB_OK | MB_ICONEXCLAMATION);
}

bool ConfirmRemoval(const UninstallPlan& plan) {
    const std::string text =
        "Do you want to remove " PRODUCT_NAME " by " PRODUCT_MAKER " from this computer?\n\n"
        "Its installation in " +
        plan.installPath +
        " will be removed: the program's files and folders, its shortcuts and program group, "
        "its settings and its uninstall entry. Files of your own are kept. Programs "
        "of " PRODUCT_NAME " that are still running are closed first.";
    return MessageBoxA(nullptr, text.c_str(), kCaption, MB_YESNO | MB_ICONQUESTION) == IDYES;
}

void OnInitSummary(HWND dialog, const Summary& summary) {
    HICON icon = LoadIconA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDI_UNINSTALLER));
    SendMessageA(dialog, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
    SetDlgItemTextA(dialog, IDC_HEADLINE, summary.headline.c_str());
    SetDlgItemTextA(dialog, IDC_SUMMARY, summary.text.c_str());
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

} // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    const std::string recordPath = RecordPathFromCommandLine(GetCommandLineA());
    if (recordPath.empty()) {
        ShowProblem("This program removes " PRODUCT_NAME " from this computer. Start it from the "
                    "list of installed programs, which hands it the path of the list of installed "
                    "files (INSTALLD.TXT) in the install folder.");
        return kNothingRemoved;
    }
    const UninstallContext context = MachineContext();
    std::string bytes, error;
    if (!ReadRecordFile(recordPath, bytes, error)) {
        ShowProblem("The list of installed files " + recordPath + " could not be read: " + error +
                    ".");
        return kNothingRemoved;
    }
    UninstallPlan plan;
    if (!PlanUninstall(recordPath, bytes, context, plan, error)) {
        ShowProblem(error);
        return kNothingRemoved;
    }
    if (!ConfirmRemoval(plan)) return kNothingRemoved;

    CloseProductPrograms(plan.installPath);
    const std::vector<RemovalOutcome> outcomes = CarryOutPlan(plan, context);
    const Summary summary = {UninstallHeadline(PRODUCT_NAME, outcomes),
                             UninstallSummaryText(outcomes)};
    DialogBoxParamA(instance, MAKEINTRESOURCEA(IDD_UNINSTALLER), nullptr, SummaryProc,
                    reinterpret_cast<LPARAM>(&summary));
    return NothingLeft(outcomes) ? kAllRemoved : kSomethingLeft;
}
