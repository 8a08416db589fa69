// The install folder made with every level above it.
#include "install/folder_path_win.h"

#include <string>

#include "install/path_text.h"
#include "install/wide_text_win.h"

int CreateFolderPath(const char* path) {
    if (path == nullptr) return 0;
    const std::string text = path;
    // Results are ignored because a level that already exists fails as well; the attribute check
    // at the end decides.
    for (const std::string& level : FolderPathLevels(text))
        CreateDirectoryW(Wide(level).c_str(), nullptr);
    std::string folder = text;
    if (!folder.empty() && (folder.back() == '\\' || folder.back() == '/')) folder.pop_back();
    // Empty text, or a lone separator, names no folder to check and counts as failure.
    if (folder.empty()) return 0;
    const DWORD attributes = GetFileAttributesW(Wide(folder).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) ? 1 : 0;
}
