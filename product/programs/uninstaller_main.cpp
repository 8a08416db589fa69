// VORNUNIN.EXE: the Tessarine uninstaller. The installer copies it into the
// Windows folder and registers it with Windows. Removing the product from the
// installed-file record comes with a later version; this one says so and
// shows the command line it was started with, changing nothing.
#include "uninstaller_resource.h"

#include <windows.h>

namespace {

INT_PTR CALLBACK UninstallerProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG: {
        HICON icon = LoadIconA(GetModuleHandleA(NULL), MAKEINTRESOURCEA(IDI_UNINSTALLER));
        SendMessageA(dialog, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
        SetDlgItemTextA(dialog, IDC_COMMAND_LINE, GetCommandLineA());
        SetFocus(GetDlgItem(dialog, IDOK));
        return FALSE; // the focus is set
    }
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) EndDialog(dialog, 0);
        return TRUE;
    }
    return FALSE;
}

} // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    DialogBoxParamA(instance, MAKEINTRESOURCEA(IDD_UNINSTALLER), NULL, UninstallerProc, 0);
    return 0;
}
