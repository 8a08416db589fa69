// The texts of a shortcut: where its file lies, the folder it starts in and
// the record lines that let the uninstaller remove it.
#pragma once

#include <string>
#include <vector>

// The special folder's path, a backslash when it lacks one, name and ".lnk".
std::string ShortcutFilePath(const std::string& folder, const std::string& name);

// The target's drive and folder, ending in a backslash: the folder the
// program starts in. Empty for a bare file name.
std::string ShortcutWorkingDirectory(const std::string& target);

// "LINKPATH:", "LINKDESCRIPTION:" and "LINKITEMPATH:" with their values, in
// the order the record holds them.
std::vector<std::string> ShortcutRecordLines(const std::string& linkPath,
                                             const std::string& description,
                                             const std::string& target);
