// kelpweb.exe: "Brightmoss Web Page". Names the maker's home page and opens
// it in the web browser when asked; it never goes on line by itself.
#include "kelpweb_resource.h"
#include "web_addresses.h"

#include <windows.h>

#include <shellapi.h>

#include "install/wide_text_win.h"

namespace {

void OpenHomePage(HWND dialog) {
    // The shell is given the address itself and picks the program registered for it; a result of
    // 32 or less means that nothing was started. The dialog closes only on success, otherwise it
    // stays open behind the message that spells out the address.
    if (reinterpret_cast<INT_PTR>(ShellExecuteW(dialog, L"open", Wide(HOME_PAGE_ADDRESS).c_str(),
                                                NULL, NULL, SW_SHOWNORMAL)) > 32) {
        EndDialog(dialog, IDOK);
        return;
    }
    MessageBoxW(dialog,
                Wide("No web browser could be started. Please point your web browser to "
                     "" HOME_PAGE_ADDRESS " to visit Brightmoss.")
                    .c_str(),
                Wide("Brightmoss Web Page").c_str(), MB_ICONINFORMATION);
}

INT_PTR CALLBACK KelpWebProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG: {
        HICON icon = LoadIconW(GetModuleHandleW(NULL), MAKEINTRESOURCEW(IDI_KELPWEB));
        SendMessageW(dialog, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
        // The text comes from the same macro that OpenHomePage uses, so the address shown is the
        // one opened.
        SetDlgItemTextW(dialog, IDC_ADDRESS, Wide(HOME_PAGE_ADDRESS).c_str());
        // Focus set here lasts only because FALSE is returned; TRUE would let the dialog manager
        // move it to the first control.
        SetFocus(GetDlgItem(dialog, IDC_OPEN_PAGE));
        return FALSE; // the focus is set
    }
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDC_OPEN_PAGE: OpenHomePage(dialog); return TRUE;
        // Also reached by Esc and the title bar's close button.
        case IDCANCEL: EndDialog(dialog, IDCANCEL); return TRUE;
        }
        break;
    }
    return FALSE;
}

} // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    DialogBoxParamW(instance, MAKEINTRESOURCEW(IDD_KELPWEB), NULL, KelpWebProc, 0);
    return 0;
}
