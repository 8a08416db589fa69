/*
 * Builds a shortcut's strings by plain concatenation, touching neither the disk nor the shell.
 */
#include "install/shortcut_text.h"

#include "config/path_macros.h"
#include "install/path_text.h"

std::string ShortcutFilePath(const std::string& folder, const std::string& name) {
    // Folder "C:\Desk" and name "App" give "C:\Desk\App.lnk", whether or not the folder already
    // ends in a backslash.
    return WithFinalBackslash(folder) + name + ".lnk";
}

std::string ShortcutWorkingDirectory(const std::string& target) {
    return WithFinalBackslash(FolderPart(target));
}

std::vector<std::string> ShortcutRecordLines(const std::string& linkPath,
                                             const std::string& description,
                                             const std::string& target) {
    return {"LINKPATH:" + linkPath, "LINKDESCRIPTION:" + description, "LINKITEMPATH:" + target};
}
