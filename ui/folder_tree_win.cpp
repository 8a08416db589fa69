// The chooser's tree: one root item per local drive, folder items below them
// as they are listed, and the paths the items spell. Every item's path fits
// the 259 characters of a path: a folder whose path would not is never
// inserted. Names come from the file system as UTF-16 and are shown as they
// are, whatever their script.
#include <cstdio>
#include <cwchar>
#include <string>

#include "install/wide_text_win.h"
#include "resources/resource_ids.h"
#include "shell/app_state_win.h"
#include "ui/common_controls_win.h"
#include "ui/folder_chooser_win.h"
#include "ui/folder_paths.h"
#include "ui/folder_tree_win.h"

namespace {

constexpr int kDriveListId = 100;
constexpr int kDriveListSize = 10; // pixels, hidden anyway
constexpr size_t kMaxDriveLetters = 260;
constexpr size_t kDriveEntryLetter = 2; // "[-c-]"
constexpr int kFolderImageWidth = 16;
constexpr int kFolderImageHeight = 14;
constexpr int kFolderImageCount = 2;

// False, with the text left alone, for a null item or one the tree cannot read. The buffer takes
// up to 259 UTF-16 units and the NUL.
bool ItemText(HWND tree, HTREEITEM item, std::string& text) {
    wchar_t buffer[kPathCapacity] = L"";
    TVITEMW read = {};
    read.mask = TVIF_HANDLE | TVIF_TEXT;
    read.hItem = item;
    read.pszText = buffer;
    read.cchTextMax = kPathCapacity;
    if (item == nullptr || !SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&read)))
        return false;
    text = Utf8(buffer);
    return true;
}

// The root and caret relations start from no item, so they are asked with a null one. Null comes
// back when there is no such item.
HTREEITEM NextItem(HWND tree, HTREEITEM item, UINT relation) {
    return reinterpret_cast<HTREEITEM>(
        SendMessageW(tree, TVM_GETNEXTITEM, relation, reinterpret_cast<LPARAM>(item)));
}

void AttachImageList(HWND tree, HIMAGELIST list) {
    // The tree gives back the list it had, and that list is destroyed only after the exchange, so
    // the tree never refers to a dead one. A null list just detaches, which is how
    // ReleaseFolderImageList works.
    HIMAGELIST previous = reinterpret_cast<HIMAGELIST>(
        SendMessageW(tree, TVM_SETIMAGELIST, TVSIL_NORMAL, reinterpret_cast<LPARAM>(list)));
    const CommonControls* controls = LoadCommonControls();
    if (previous != nullptr && previous != list && controls != nullptr)
        controls->ImageListDestroy(previous);
}

bool AddBitmap(const CommonControls& controls, HIMAGELIST list, int resourceId, int& index) {
    HBITMAP picture = LoadBitmapW(g_instance, MAKEINTRESOURCEW(resourceId));
    if (picture == nullptr) return false;
    // The image list copies the picture, so the bitmap can be deleted at once, whether or not the
    // adding succeeded.
    index = controls.ImageListAdd(list, picture, nullptr);
    DeleteObject(picture);
    return index >= 0;
}

} // namespace

std::string TreeItemPath(HWND tree, HTREEITEM item) {
    std::string path;
    GetTreeItemPath(tree, path, item);
    return path;
}

// The recursion climbs to the drive before it appends anything, so the texts come out from the top
// down: "c:\" first, then "Tools\". The text is added to whatever the path holds, so TreeItemPath
// starts with an empty one.
void GetTreeItemPath(HWND tree, std::string& path, HTREEITEM item) {
    std::string text;
    if (!ItemText(tree, item, text)) return;
    HTREEITEM parent = NextItem(tree, item, TVGN_PARENT);
    if (parent != nullptr) GetTreeItemPath(tree, path, parent);
    AppendItemText(path, text);
}

void CollectDriveLetters(HWND parent, char* letters) {
    // Set before anything can fail, so a caller finds an empty list of drives if the list box
    // cannot be created.
    letters[0] = '\0';
    // The list box lacks WS_VISIBLE and never shows. It serves to have Windows enumerate the
    // drives and, through LBS_SORT, put them in order.
    HWND list = CreateWindowExW(0, L"listbox", L"", WS_CHILD | LBS_SORT | LBS_HASSTRINGS, 0, 0,
                                kDriveListSize, kDriveListSize, parent,
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(kDriveListId)),
                                g_instance, nullptr);
    if (list == nullptr) return;
    // Drives only: with files wanted too, an empty file pattern fails
    // the whole listing on some systems, and the tree would stay empty.
    SendMessageW(list, LB_DIR, DDL_DRIVES | DDL_EXCLUSIVE, reinterpret_cast<LPARAM>(L""));
    const LRESULT count = SendMessageW(list, LB_GETCOUNT, 0, 0);
    size_t taken = 0;
    for (LRESULT i = 0; i < count && taken < kMaxDriveLetters; ++i) {
        wchar_t entry[kPathCapacity] = L"";
        // LB_GETTEXT is given no buffer size, so the length is asked first; an entry of 260 units
        // or more would leave no room for the NUL and is passed over.
        if (SendMessageW(list, LB_GETTEXTLEN, i, 0) >= static_cast<LRESULT>(kPathCapacity))
            continue;
        SendMessageW(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(entry));
        // "[-c-]" yields 'c'. An entry of two characters or fewer has no letter at that place.
        if (std::wcslen(entry) > kDriveEntryLetter)
            letters[taken++] = static_cast<char>(entry[kDriveEntryLetter]);
    }
    letters[taken] = '\0';
    DestroyWindow(list);
}

int CreateFolderImageList(HWND tree, int images[2]) {
    const CommonControls* controls = LoadCommonControls();
    if (controls == nullptr) return 0;
    HIMAGELIST list = controls->ImageListCreate(kFolderImageWidth, kFolderImageHeight, ILC_COLOR8,
                                                kFolderImageCount, 0);
    if (list == nullptr) return 0;
    // The list reaches the tree only when both pictures are in it; after any failure it is
    // destroyed here and the tree keeps what it had.
    if (!AddBitmap(*controls, list, IDB_FOLDER, images[0]) ||
        !AddBitmap(*controls, list, IDB_FOLDER_SELECTED, images[1]) ||
        controls->ImageListGetImageCount(list) < kFolderImageCount) {
        controls->ImageListDestroy(list);
        return 0;
    }
    // From here the tree holds the list, until ReleaseFolderImageList or another AttachImageList
    // destroys it.
    AttachImageList(tree, list);
    return 1;
}

void ReleaseFolderImageList(HWND tree) { AttachImageList(tree, nullptr); }

HTREEITEM InsertFolderItem(HWND tree, const char* text, const int images[2], HTREEITEM parent) {
    // The structure wants a writable pointer, so the text goes into a local string that lives
    // until the tree has taken its copy.
    std::wstring wide = Wide(text);
    TVINSERTSTRUCTW insert = {};
    insert.hParent = parent != nullptr ? parent : TVI_ROOT;
    // Sorted insertion puts siblings in alphabetical order, whatever order the file system returns
    // them in.
    insert.hInsertAfter = TVI_SORT;
    insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    insert.item.pszText = &wide[0];
    insert.item.iImage = images[0];
    insert.item.iSelectedImage = images[1];
    return reinterpret_cast<HTREEITEM>(
        SendMessageW(tree, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert)));
}

void FillDriveTree(HWND tree) {
    char letters[kMaxDriveLetters + 1];
    CollectDriveLetters(tree, letters);
    SendMessageW(tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
    int images[2] = {0, 1};
    // The drives are inserted whether or not the pictures could be loaded.
    CreateFolderImageList(tree, images);
    for (const char* letter = letters; *letter != '\0'; ++letter) {
        char root[8];
        std::snprintf(root, sizeof root, "%c:\\", *letter);
        // Network drives get no item. An initial path on one matches no root, so SelectPathInTree
        // selects nothing.
        if (GetDriveTypeW(Wide(root).c_str()) == DRIVE_REMOTE) continue;
        InsertFolderItem(tree, root, images, nullptr);
    }
}

int IsDriveOffline(int driveIndex) {
    if (driveIndex < 0 || driveIndex >= 26) return 1; // no drive letter at all
    // Without this mode Windows may put up its own box asking for a disk in an empty drive. The
    // mode belongs to the whole process, so the previous one is restored below.
    const UINT previousMode = SetErrorMode(SEM_FAILCRITICALERRORS);
    char probe[16];
    std::snprintf(probe, sizeof probe, "%c:\\TEMP.DAT", 'A' + driveIndex);
    // The file need not exist. For index 2 "C:\TEMP.DAT" is tried: success or error 2, file not
    // found, means on line, while error 21, not ready, means off line.
    HANDLE file = CreateFileW(Wide(probe).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    // The error is read at once, before another call can replace it.
    const DWORD error = file == INVALID_HANDLE_VALUE ? GetLastError() : ERROR_SUCCESS;
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
    SetErrorMode(previousMode);
    return file == INVALID_HANDLE_VALUE && IsOfflineOpenError(error) ? 1 : 0;
}

void SelectPathInTree(HWND tree, const char* path, HTREEITEM first) {
    HTREEITEM candidate = first;
    for (const std::string& component : PathComponents(path)) {
        HTREEITEM match = nullptr;
        for (HTREEITEM item = candidate; item != nullptr && match == nullptr;
             item = NextItem(tree, item, TVGN_NEXT)) {
            std::string text;
            if (ItemText(tree, item, text) && ItemMatchesComponent(text, component)) match = item;
        }
        // For "C:\Tools\App" without an "App" folder, "C:\" and then "Tools" are selected and the
        // walk ends here, with "Tools" still selected.
        if (match == nullptr) return;
        // The selection change lists the item's subfolders before this returns.
        SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(match));
        // Null when the listing added nothing; a further component then finds no match and ends
        // the walk.
        candidate = NextItem(tree, match, TVGN_CHILD);
    }
}

int ListFolderItems(HWND tree, HTREEITEM item, const int images[2]) {
    const std::string folder = TreeItemPath(tree, item);
    // The folder ends in a backslash, giving "c:\Tools\*.*". Windows matches names without a full
    // stop by this pattern too.
    const std::string pattern = folder + "*.*";
    if (folder.empty() || Utf16Length(pattern) > kPathLengthLimit) return 0;
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(Wide(pattern).c_str(), &found);
    // A folder that cannot be read stays without children, so selecting it again makes another
    // attempt.
    if (search == nullptr || search == INVALID_HANDLE_VALUE) return 0;
    int added = 0;
    do {
        // The test on the first character drops "." and ".." along with folders such as ".git".
        if (found.cFileName[0] == L'.' || !(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            continue;
        const std::string name = Utf8(found.cFileName);
        std::string childPath = folder;
        // The closing backslash counts: below a folder path of 250 characters a name of 8 makes
        // 259 and is added, one of 9 is not.
        if (!AppendItemText(childPath, name)) continue; // its path would not fit
        added += InsertFolderItem(tree, name.c_str(), images, item) != nullptr;
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return added;
}

HTREEITEM SelectedTreeItem(HWND tree) { return NextItem(tree, nullptr, TVGN_CARET); }
HTREEITEM FirstChildItem(HWND tree, HTREEITEM item) { return NextItem(tree, item, TVGN_CHILD); }
HTREEITEM FirstRootItem(HWND tree) { return NextItem(tree, nullptr, TVGN_ROOT); }
