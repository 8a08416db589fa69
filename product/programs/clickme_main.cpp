// clickme.exe: "Click Me", the short tour of Tessarine. Each click on the big
// button shows the next tip; the tour can start the catalogue itself.
#include "clickme_resource.h"
#include "program_folder.h"

#include <windows.h>

#include <shellapi.h>

#include <string>

#include "install/wide_text_win.h"

namespace {

struct Tip {
    const char* title;
    const char* text;
};

const Tip kTips[] = {
    {"Welcome to Tessarine",
     "Tessarine keeps a catalogue of the topics you care about, sorted into top-level "
     "categories such as Arts, Science or Travel. Click the button again for the next tip."},
    {"Browse by category",
     "Pick a category on the left of the Tessarine window and its topics appear on the right, "
     "each with a short summary."},
    {"Make it yours",
     "Tessarine comes with several themes. Choose one from View, Theme; your choice is kept "
     "for the next start."},
    {"Saved searches",
     "Searches you save are kept in your own configuration folder, so every user of the "
     "computer has a catalogue of their own."},
    {"Read the manual",
     "Press F1 in Tessarine, or use the Documentation item of the program group, for the "
     "complete manual with pictures."},
    {"That's the tour",
     "Click Start Tessarine to open your catalogue now. You can take this tour again at any "
     "time from the Click Me item of the program group."},
};
// Taken from the table, so a new row in kTips changes the numbering and the wrap-around by itself.
const int kTipCount = sizeof kTips / sizeof kTips[0];

// Index into kTips, from 0 to kTipCount - 1; ClickMeProc resets it when the dialog opens and moves
// it on at each click.
int g_tip;

void SetText(HWND dialog, int control, const std::string& text) {
    SetDlgItemTextW(dialog, control, Wide(text).c_str());
}

// Redraws every part of the dialog that depends on g_tip, so it must be called after each change
// of the index.
void ShowTip(HWND dialog) {
    SetText(dialog, IDC_TIP_TITLE, kTips[g_tip].title);
    SetText(dialog, IDC_TIP_TEXT, kTips[g_tip].text);
    // The index counts from 0 but the reader from 1: with six tips, index 0 shows "Tip 1 of 6".
    SetText(dialog, IDC_TIP_NUMBER,
            "Tip " + std::to_string(g_tip + 1) + " of " + std::to_string(kTipCount));
    // On the last tip, index 5, 5 + 1 is not below 6, so the button announces the wrap that the
    // next click makes.
    SetText(dialog, IDC_CLICK_ME, g_tip + 1 < kTipCount ? "Click me!" : "Start over");
}

void StartTessarine(HWND dialog) {
    const std::string folder = ProgramFolder();
    // ShellExecuteW reports success by a value above 32. The folder is also passed as the working
    // directory, so the started program doesn't inherit this one's.
    if (reinterpret_cast<INT_PTR>(ShellExecuteW(dialog, L"open", Wide(folder + "tsr.exe").c_str(),
                                                NULL, Wide(folder).c_str(), SW_SHOWNORMAL)) <= 32) {
        MessageBoxW(dialog,
                    Wide("Tessarine could not be started. Please run the installer again.").c_str(),
                    Wide("Click Me").c_str(), MB_ICONINFORMATION);
        // The dialog stays open after a failure, so the user can read on or try again.
        return;
    }
    EndDialog(dialog, IDOK);
}

INT_PTR CALLBACK ClickMeProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG: {
        HICON icon = LoadIconW(GetModuleHandleW(NULL), MAKEINTRESOURCEW(IDI_CLICKME));
        SendMessageW(dialog, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
        g_tip = 0;
        ShowTip(dialog);
        return TRUE;
    }
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDC_CLICK_ME:
            // The remainder wraps the tour: after index 5 of six tips, (5 + 1) % 6 gives 0, the
            // first tip.
            g_tip = (g_tip + 1) % kTipCount;
            ShowTip(dialog);
            return TRUE;
        case IDC_START_TESSARINE: StartTessarine(dialog); return TRUE;
        // Esc and the title bar's close button arrive as IDCANCEL too; without this case they
        // would not end the dialog.
        case IDCANCEL: EndDialog(dialog, IDCANCEL); return TRUE;
        }
        break;
    }
    return FALSE;
}

} // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    // The dialog is modal: the call returns only after EndDialog, or at once if the dialog can't
    // be created. Its result is not used, so the exit status is 0 either way.
    DialogBoxParamW(instance, MAKEINTRESOURCEW(IDD_CLICKME), NULL, ClickMeProc, 0);
    return 0;
}
