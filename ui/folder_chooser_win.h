// What the chooser's dialogs share with its tree, beyond the documented calls.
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
