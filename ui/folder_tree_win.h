// The chooser's tree of drives and folders: filling it, walking it and
// spelling its items' paths.
#pragma once

#include <windows.h>
// After windows.h, which it needs.
#include <commctrl.h>

#include <string>

// The item's path ending in a backslash; empty for no item.
std::string TreeItemPath(HWND tree, HTREEITEM item);
// Adds the item's subfolders (names beginning with a full stop never) under
// it, with the given images; returns how many.
int ListFolderItems(HWND tree, HTREEITEM item, const int images[2]);
// Takes the image list off the tree and destroys it.
void ReleaseFolderImageList(HWND tree);

HTREEITEM SelectedTreeItem(HWND tree);
HTREEITEM FirstChildItem(HWND tree, HTREEITEM item);
HTREEITEM FirstRootItem(HWND tree);

// Fills the tree with the local drives.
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
