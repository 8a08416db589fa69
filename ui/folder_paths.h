// The rules of the install-folder chooser that need no window: the paths of
// tree items, matching an initial path against the tree, the new-folder-name
// checks and the drive probe's verdict. Paths are UTF-8; their limits count
// characters as Windows does, in UTF-16 units (a letter beyond the Basic
// Multilingual Plane is two), so a path of any script fits the same 259.
#pragma once

#include <string>
#include <vector>

#include "install/path_text.h"

// 0 when Windows would refuse the name, or keep it only altered: one of the
// characters \ / : * ? " < > |, a control character, a name of nothing but
// full stops and blanks, or a final full stop or blank (which Windows strips).
// Letters of any script pass; the empty name (the parent itself) passes.
int IsValidFolderName(const char* name);

// Appends one tree item's text to a path built from the drive down, ending the
// text in a backslash when it has none ("c:\" then "Program Files" gives
// "c:\Program Files\"); an empty text adds nothing. False, with the path left
// as it was, when the result would not fit in kPathLengthLimit characters.
bool AppendItemText(std::string& path, const std::string& text);

// Removes one final backslash (WithFinalBackslash, in install/path_text.h,
// adds one).
std::string WithoutFinalBackslash(std::string path);

// The components of an initial path, in order, each ending in a backslash
// ("C:\Program Files" gives "C:\" and "Program Files\"). A leading or doubled
// backslash gives an empty component, which matches no item.
std::vector<std::string> PathComponents(const std::string& path);

// Whether a tree item's text, with a backslash added when it has none, is the
// component, letter case ignored as the file system ignores it.
bool ItemMatchesComponent(const std::string& itemText, const std::string& component);

enum class NewFolderNameCheck { kAccepted, kTooLong, kIllegalCharacter };

// The new-folder-name dialog's rule for a name under a parent path (which
// ends in a backslash or is empty): too long when the parent and the name
// together reach 260 characters, else illegal when IsValidFolderName rejects
// the name.
NewFolderNameCheck CheckNewFolderName(const std::string& parent, const std::string& name);
// The parent path, a backslash when it is not empty and has none, the name.
std::string JoinNewFolderPath(const std::string& parent, const std::string& name);

// The drive of a path's first character: 0 for A (either case), 1 for B and
// so on; -1 when it is no letter.
int DriveIndexOf(const std::string& path);

// Whether a failed open of a file on a drive's root means the drive is off
// line: path not found (3), access denied (5), invalid drive (15) or device
// not ready (21). Any other code (file not found, say) means on line.
bool IsOfflineOpenError(unsigned long errorCode);
