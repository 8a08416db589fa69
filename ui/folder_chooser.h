// The install-folder chooser: a modal tree of the local drives and their
// folders (template 6002), and the new-folder-name dialog (template 6003) in
// which the user names a folder below the chosen one. Neither creates anything
// on disk: a new folder exists only as the last component of the returned
// path. Paths are UTF-8 and hold at most 259 characters as Windows counts
// them (kFolderPathMax in ui/folder_paths.h).
#pragma once

#include <windows.h>
// After windows.h, which it needs.
#include <commctrl.h>

#include <string>

// On entry the path is the current install path; on 1 the chosen path,
// without a final backslash. 0 (Cancel) leaves it untouched.
int BrowseForInstallFolder(HWND owner, std::string& path);
// On entry the path is the parent path ending in a backslash (or is empty);
// on 1 the parent followed by the new name.
int AskNewFolderName(HWND owner, std::string& path);

// The tree of the chooser.
void FillDriveTree(HWND tree);
// One byte per drive letter, lower case, sorted, ending in a zero byte; the
// buffer holds 261 bytes.
void CollectDriveLetters(HWND parent, char* letters);
// images receives the indexes of the closed and the open folder picture.
int CreateFolderImageList(HWND tree, int images[2]);
HTREEITEM InsertFolderItem(HWND tree, const char* text, const int images[2], HTREEITEM parent);
// Appends the item's path, ending in a backslash, to the path.
void GetTreeItemPath(HWND tree, std::string& path, HTREEITEM item);
// 1 when drive 'A' + index has no medium or cannot be reached.
int IsDriveOffline(int driveIndex);
// Selects the items that spell the path, the first component matched among
// first and its following siblings; the deepest match stays selected.
void SelectPathInTree(HWND tree, const char* path, HTREEITEM first);
