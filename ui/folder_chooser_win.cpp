// The chooser's two modal dialogs. Each keeps the caller's path for its
// lifetime (they never open twice at once) and writes it only when it ends
// with 1.
#include <string>

#include "config/product_definition.h"
#include "install/wide_text_win.h"
#include "resources/resource_ids.h"
#include "shell/app_state_win.h"
#include "ui/common_controls_win.h"
#include "ui/folder_chooser_win.h"
#include "ui/folder_paths.h"
#include "ui/folder_tree_win.h"
#include "ui/message_box_win.h"
#include "ui/paint_win.h"

namespace {

const char kDriveOfflineText[] = "You have attempted to access a drive which is off line.";
const char kNameTooLongText[] = "The new folder name you have entered is too long.";
const char kNameIllegalText[] =
    "The new folder name you have entered includes one or more illegal characters.";
const char kControlsMissingText[] =
    "There has been an internal error: the folder chooser could not be opened.";

// Both pointers are set in WM_INITDIALOG and cleared once DialogBoxParamW returns, so handlers may
// follow them only while their dialog runs.
std::string* g_chooserPath = nullptr;
std::string* g_newFolderPath = nullptr;

// A path that starts with no letter, an empty one included, has drive index -1, which
// IsDriveOffline answers with 1. It therefore counts as off line.
bool IsPathOnOfflineDrive(const std::string& path) {
    return IsDriveOffline(DriveIndexOf(path)) != 0;
}

// Owner-drawn buttons are painted only once the dialog shows.
INT_PTR OnDrawItem(HWND dialog, const DRAWITEMSTRUCT* item) {
    if (!IsWindowVisible(dialog) || item->CtlType != ODT_BUTTON) return FALSE;
    return DrawOwnerButton(dialog, item);
}

void RepaintNow(HWND window) {
    // RedrawWindow takes a null window for the desktop, so a missing owner is skipped.
    // RDW_UPDATENOW repaints what the closed dialog covered before the caller goes on.
    if (window != nullptr)
        RedrawWindow(window, nullptr, nullptr,
                     RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

// ---------------------------------------------------------------- the chooser

HWND TreeOf(HWND dialog) { return GetDlgItem(dialog, IDC_FOLDER_TREE); }

INT_PTR OnChooserInit(HWND dialog, std::string* path) {
    g_chooserPath = path;
    HWND tree = TreeOf(dialog);
    FillDriveTree(tree);
    // The drives must be in the tree by now, since the search starts at the first root item. Each
    // selection sends TVN_SELCHANGED back to this dialog, and OnSelectionChanged lists the folders
    // in which the next component is sought: "C:\" is selected and listed before "Program Files\"
    // is looked for.
    SelectPathInTree(tree, path->c_str(), FirstRootItem(tree));
    LetOwnerButtonsTakeEnter(dialog);
    SetFocus(GetDlgItem(dialog, IDOK));
    CenterWindowOnScreen(dialog);
    // FALSE tells the dialog manager that the focus is already set; TRUE would let it move the
    // focus to its own choice.
    return FALSE;
}

// A newly selected item: its subfolders are listed the first time, and it is
// expanded, unless its drive is off line.
void OnSelectionChanged(HWND dialog, HTREEITEM item) {
    HWND tree = TreeOf(dialog);
    TVITEMW read = {};
    read.mask = TVIF_HANDLE | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    read.hItem = item;
    if (item == nullptr || !SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&read)))
        return;
    // The probe comes before the listing, so a drive without a medium gets the message and its
    // item stays unexpanded.
    if (IsPathOnOfflineDrive(TreeItemPath(tree, item))) {
        ShowMessage(dialog, kDriveOfflineText);
        return;
    }
    // Having a child is the only mark of a listed folder. One without subfolders is searched again
    // each time it is selected.
    if (FirstChildItem(tree, item) == nullptr) {
        // The new children take over their parent's picture indexes, so the indexes need not be
        // kept after FillDriveTree.
        const int images[2] = {read.iImage, read.iSelectedImage};
        ListFolderItems(tree, item, images);
    }
    // Expanding comes after the listing because an item without children has nothing to expand.
    SendMessageW(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(item));
}

INT_PTR OnChooserNotify(HWND dialog, const NMHDR* header) {
    if (header->idFrom != IDC_FOLDER_TREE) return FALSE;
    switch (header->code) {
    case TVN_SELCHANGEDA:
    case TVN_SELCHANGEDW:
        // Both forms carry the new item's handle at the same place.
        OnSelectionChanged(dialog, reinterpret_cast<const NMTREEVIEWW*>(header)->itemNew.hItem);
        return TRUE;
    // The command is posted, not sent, so the dialog ends after the tree has finished with the
    // click and not from inside its notification.
    case NM_DBLCLK:
        // The double-click's first click has selected the item: accept it.
        PostMessageW(dialog, WM_COMMAND, IDOK, 0);
        return TRUE;
    default: return FALSE;
    }
}

void OnChooserOk(HWND dialog) {
    HWND tree = TreeOf(dialog);
    // "c:\Tools\" becomes "c:\Tools", and the root "c:\" becomes "c:".
    const std::string path = WithoutFinalBackslash(TreeItemPath(tree, SelectedTreeItem(tree)));
    // With nothing selected the path is empty and gets the same message. The drive is probed again
    // because its medium may have gone since the selection; the dialog stays open for another
    // choice.
    if (path.empty() || IsPathOnOfflineDrive(path)) {
        ShowMessage(dialog, kDriveOfflineText);
        return;
    }
    *g_chooserPath = path;
    EndDialog(dialog, 1);
}

// A name for a folder below the selected one; no drive probe on this way.
void OnChooserNewFolder(HWND dialog) {
    HWND tree = TreeOf(dialog);
    std::string path = WithFinalBackslash(TreeItemPath(tree, SelectedTreeItem(tree)));
    // The path is a local copy, so Cancel in the name dialog changes nothing and returns to the
    // open chooser. An accepted name ends the chooser too: "App" under "c:\Tools\" gives
    // "c:\Tools\App", and an empty name gives "c:\Tools".
    if (!AskNewFolderName(dialog, path)) return;
    *g_chooserPath = WithoutFinalBackslash(path);
    EndDialog(dialog, 1);
}

INT_PTR OnChooserCommand(HWND dialog, int id) {
    switch (id) {
    case IDOK: OnChooserOk(dialog); return TRUE;
    // Esc and the close box arrive as IDCANCEL as well.
    case IDCANCEL: EndDialog(dialog, 0); return TRUE;
    case IDC_NEW_FOLDER: OnChooserNewFolder(dialog); return TRUE;
    default: return FALSE;
    }
}

INT_PTR CALLBACK FolderChooserProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG: return OnChooserInit(dialog, reinterpret_cast<std::string*>(lParam));
    case WM_COMMAND: return OnChooserCommand(dialog, LOWORD(wParam));
    case WM_NOTIFY: return OnChooserNotify(dialog, reinterpret_cast<const NMHDR*>(lParam));
    case WM_DRAWITEM: return OnDrawItem(dialog, reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
    // A dialog gets WM_DESTROY before its children are destroyed, so the tree still exists and can
    // hand back its image list, which a tree view does not destroy itself.
    case WM_DESTROY: ReleaseFolderImageList(TreeOf(dialog)); return FALSE;
    default: return FALSE;
    }
}

// ---------------------------------------------------------------- the name

INT_PTR OnNameInit(HWND dialog, std::string* path) {
    g_newFolderPath = path;
    SetDlgItemTextW(dialog, IDC_NEW_FOLDER_PROMPT, Wide(*path).c_str());
    HWND edit = GetDlgItem(dialog, IDC_NEW_FOLDER_EDIT);
    // A limit counts characters, not the buffer's NUL.
    SendMessageW(edit, EM_LIMITTEXT, kPathLengthLimit, 0);
    SetWindowTextW(edit, Wide(kProduct.ProductName).c_str());
    LetOwnerButtonsTakeEnter(dialog);
    SetFocus(edit);
    // The suggested product name is selected whole, so the first character typed replaces it.
    SendMessageW(edit, EM_SETSEL, 0, -1);
    CenterWindowOnScreen(dialog);
    return FALSE;
}

void OnNameOk(HWND dialog) {
    // At most 259 characters, as the edit's limit and the path's.
    wchar_t text[kPathCapacity] = L"";
    GetDlgItemTextW(dialog, IDC_NEW_FOLDER_EDIT, text, kPathCapacity);
    const std::string name = Utf8(text);
    const std::string parent = *g_newFolderPath;
    // A refused name leaves the dialog open with the entry as typed. Under "c:\Tools\", which is 9
    // characters, a name of 250 makes 259 and passes the length check; one of 251 makes 260 and is
    // too long.
    switch (CheckNewFolderName(parent, name)) {
    case NewFolderNameCheck::kTooLong: ShowMessage(dialog, kNameTooLongText); return;
    case NewFolderNameCheck::kIllegalCharacter: ShowMessage(dialog, kNameIllegalText); return;
    case NewFolderNameCheck::kAccepted: break;
    }
    *g_newFolderPath = JoinNewFolderPath(parent, name);
    EndDialog(dialog, 1);
}

INT_PTR OnNameCommand(HWND dialog, int id) {
    switch (id) {
    case IDOK: OnNameOk(dialog); return TRUE;
    case IDCANCEL: EndDialog(dialog, 0); return TRUE;
    default: return FALSE;
    }
}

INT_PTR CALLBACK NewFolderNameProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG: return OnNameInit(dialog, reinterpret_cast<std::string*>(lParam));
    case WM_COMMAND: return OnNameCommand(dialog, LOWORD(wParam));
    case WM_DRAWITEM: return OnDrawItem(dialog, reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
    default: return FALSE;
    }
}

} // namespace

int BrowseForInstallFolder(HWND owner, std::string& path) {
    // The tree view's class must be registered before the template is read.
    if (LoadCommonControls() == nullptr) {
        ShowMessage(owner, kControlsMissingText);
        return 0;
    }
    const INT_PTR result = DialogBoxParamW(g_instance, MAKEINTRESOURCEW(IDD_FOLDER_CHOOSER), owner,
                                           FolderChooserProc, reinterpret_cast<LPARAM>(&path));
    g_chooserPath = nullptr;
    RepaintNow(owner);
    // DialogBoxParamW gives -1 when the dialog cannot be created; like Cancel, that becomes 0.
    return result == 1 ? 1 : 0;
}

int AskNewFolderName(HWND owner, std::string& path) {
    // Called from the chooser, this runs a second modal loop inside the first, with the chooser
    // disabled as its owner. That is why the two dialogs keep separate path pointers.
    const INT_PTR result = DialogBoxParamW(g_instance, MAKEINTRESOURCEW(IDD_NEW_FOLDER_NAME), owner,
                                           NewFolderNameProc, reinterpret_cast<LPARAM>(&path));
    g_newFolderPath = nullptr;
    RepaintNow(owner);
    return result == 1 ? 1 : 0;
}
