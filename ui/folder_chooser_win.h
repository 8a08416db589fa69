// The install-folder chooser: a modal tree of the local drives and their
// folders (template 6002), and the new-folder-name dialog (template 6003) in
// which the user names a folder below the chosen one. Neither creates anything
// on disk: a new folder exists only as the last component of the returned
// path. Paths are UTF-8 and hold at most 259 characters as Windows counts
// them (kPathLengthLimit in install/path_text.h).
#pragma once

#include <windows.h>

#include <string>

// On entry the path is the current install path; on 1 the chosen path,
// without a final backslash. 0 (Cancel) leaves it untouched.
int BrowseForInstallFolder(HWND owner, std::string& path);
// On entry the path is the parent path ending in a backslash (or is empty);
// on 1 the parent followed by the new name.
int AskNewFolderName(HWND owner, std::string& path);
