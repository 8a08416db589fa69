/*
 * Turns down paths that are not UTF-8 and widens the rest for the wide-character runtime calls.
 */
#include "install/file_open.h"

#include "install/wide_text_win.h"

FILE* OpenUtf8File(const std::string& path, const char* mode) {
    if (!IsUtf8Text(path)) return nullptr;
    return _wfopen(Wide(path).c_str(), Wide(mode).c_str());
}

bool RemoveUtf8File(const std::string& path) {
    return IsUtf8Text(path) && _wremove(Wide(path).c_str()) == 0;
}
