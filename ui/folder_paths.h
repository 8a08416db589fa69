// The rules of the install-folder chooser that need no window: the paths of
// tree items, matching an initial path against the tree, the new-folder-name
// checks and the drive probe's verdict. Paths are single-byte strings in code
// page 1252 and fit the chooser's 260-byte buffers (259 characters).
#pragma once

#include <string>
#include <vector>

#include "install/path_text.h"

constexpr size_t kFolderPathCapacity = 260; // bytes, NUL included
constexpr size_t kFolderPathMax = kFolderPathCapacity - 1;

// 0 when the name holds one of the nine characters \ / : $ ? * % [ ], else 1.
// Nothing else is checked: blanks, full stops and the like pass.
int IsValidFolderName(const char* name);

// Appends one tree item's text to a path built from the drive down, ending the
// text in a backslash when it has none ("c:\" then "Program Files" gives
// "c:\Program Files\"); an empty text adds nothing. False, with the path left
// as it was, when the result would not fit in kFolderPathMax characters.
bool AppendItemText(std::string& path, const std::string& text);

// Removes one final backslash (WithFinalBackslash, in install/path_text.h,
// adds one).
std::string WithoutFinalBackslash(std::string path);

// The components of an initial path, in order, each ending in a backslash
// ("C:\Program Files" gives "C:\" and "Program Files\"). A leading or doubled
// backslash gives an empty component, which matches no item.
std::vector<std::string> PathComponents(const std::string& path);

// Whether a tree item's text, with a backslash added when it has none, is the
// component, letter case ignored (code page 1252 letters included).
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
