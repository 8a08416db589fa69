// The robot's hands on the install-folder chooser ("New Folder", owned by the
// wizard) and its new-folder-name dialog ("New Folder Name"). The chooser's
// tree lives in the installer's process: its items are read through memory
// allocated there, since tree-view messages carry no data between processes.
#pragma once

#include <windows.h>
// After windows.h, which it needs.
#include <commctrl.h>

#include <string>
#include <vector>

#include "robot.h"

extern const char kFolderChooserCaption[];
extern const char kNewFolderNameCaption[];

struct FolderTreeItem {
    HTREEITEM handle = nullptr;
    HTREEITEM parent = nullptr; // null for a drive
    int depth = 0;              // 0 for a drive
    std::string text;
    std::string path; // the texts from the drive down, each ending in a backslash
    bool selected = false;
    bool expanded = false;
    int image = -1;
    int selectedImage = -1;
};

// A visible top-level dialog of the installer with this caption, or null.
HWND FindInstallerDialog(InstallerRun& run, const char* caption);
bool WaitForInstallerDialog(InstallerRun& run, const char* caption, HWND& dialog,
                            DWORD timeoutMs = kDefaultWaitMs);
// Waits until the window is gone or hidden, dismissing message boxes meanwhile.
bool WaitForDialogClosed(InstallerRun& run, HWND dialog, DWORD timeoutMs = kDefaultWaitMs);

// Every item of the chooser's tree in display order, each followed by its
// children (collapsed ones included).
bool ReadFolderTree(InstallerRun& run, HWND chooser, std::vector<FolderTreeItem>& items);
// The item whose path is this one (letter case ignored, final backslash
// optional), or null.
const FolderTreeItem* FindTreeItem(const std::vector<FolderTreeItem>& items,
                                   const std::string& path);
// The items directly below parent (the drives for null), in display order.
std::vector<FolderTreeItem> TreeChildren(const std::vector<FolderTreeItem>& items,
                                         HTREEITEM parent);

// Selects an item as the arrow keys would, and returns once the chooser has
// handled the change (listed the item's subfolders).
bool SelectTreeItem(InstallerRun& run, HWND chooser, HTREEITEM item);
// Double-clicks an item's label with the mouse.
bool DoubleClickTreeItem(InstallerRun& run, HWND chooser, HTREEITEM item);

// Clicks a button of one of the dialogs; like ClickControl, a hidden or
// disabled button, or a dialog held back by another, cannot be clicked.
bool ClickDialogButton(InstallerRun& run, HWND dialog, int id);
// Sets the text of an edit control of a dialog, as typing it over would.
bool SetDialogItemText(InstallerRun& run, HWND dialog, int id, const std::string& text);
std::string GetDialogItemText(InstallerRun& run, HWND dialog, int id);

// True when the installer's process has loaded a library of this file name.
bool InstallerHasLoaded(InstallerRun& run, const char* libraryName);
