// vornfetch.exe: the Freshline downloader. Freshline is Brightmoss's updater,
// a product of its own; this small program fetches its setup from the
// maker's download service. The service address is not part of this
// edition, so the downloader says so rather than pretend to download. Under
// test it notes how it was started (start_record.h).
#include "start_record.h"
#include "vornfetch_resource.h"
#include "web_addresses.h"

#include <windows.h>

#include <commctrl.h>

#include "install/wide_text_win.h"

namespace {

const char kCaption[] = "Freshline Downloader";

void OnStart(HWND dialog) {
    HWND progress = GetDlgItem(dialog, IDC_FETCH_PROGRESS);
    SendMessageW(progress, PBM_SETRANGE, 0, MAKELPARAM(0, 100));
    SendMessageW(progress, PBM_SETPOS, 0, 0);
    SetDlgItemTextW(dialog, IDC_FETCH_STATUS,
                    Wide("The Freshline download service is not available from this edition of "
                         "the downloader. Freshline can be had from the Brightmoss home page, "
                         "" HOME_PAGE_ADDRESS " . Nothing has been changed on this computer.")
                        .c_str());
    EnableWindow(GetDlgItem(dialog, IDC_FETCH_START), FALSE);
    SetFocus(GetDlgItem(dialog, IDCANCEL));
}

INT_PTR CALLBACK DownloaderProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG: {
        HICON icon = LoadIconW(GetModuleHandleW(NULL), MAKEINTRESOURCEW(IDI_VORNFETCH));
        SendMessageW(dialog, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
        SetWindowTextW(dialog, Wide(kCaption).c_str());
        return TRUE;
    }
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDC_FETCH_START: OnStart(dialog); return TRUE;
        case IDCANCEL: EndDialog(dialog, IDCANCEL); return TRUE;
        }
        break;
    }
    return FALSE;
}

} // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    RecordHowStarted();
    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_PROGRESS_CLASS};
    InitCommonControlsEx(&controls);
    DialogBoxParamW(instance, MAKEINTRESOURCEW(IDD_VORNFETCH), NULL, DownloaderProc, 0);
    return 0;
}
