// The per-user configuration folder and its product subfolder, made when the
// wizard starts.
#include "install/config_folders_win.h"

#include "config/path_macros.h"
#include "config/path_macros_win.h"
#include "install/wide_text_win.h"

void CreateConfigFolder(HWND dialog) {
    std::string folder = ExpandedText(dialog, "%%CONFIGFOLDER%%");
    // The empty test comes first because back() on an empty string is undefined; at most one
    // backslash is dropped.
    if (!folder.empty() && folder.back() == '\\') folder.pop_back();
    CreateDirectoryW(Wide(folder).c_str(), nullptr);
}

void CreateConfigSubfolder(HWND dialog, const char* name) {
    // A null name adds nothing, so the call then aims at the configuration folder itself.
    const std::string folder = WithFinalBackslash(ExpandedText(dialog, "%%CONFIGFOLDER%%")) +
                               (name != nullptr ? name : "");
    CreateDirectoryW(Wide(folder).c_str(), nullptr);
}
