#include "install/path_text.h"

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// Upper case of one code page 1252 byte.
unsigned char FoldCase(unsigned char c) {
    if (c >= 'a' && c <= 'z') return static_cast<unsigned char>(c - ('a' - 'A'));
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<unsigned char>(c - 0x20);
    switch (c) {
    case 0x9A: return 0x8A; // s caron
    case 0x9C: return 0x8C; // oe
    case 0x9E: return 0x8E; // z caron
    case 0xFF: return 0x9F; // y diaeresis
    default: return c;
    }
}

} // namespace

bool HasWildcard(const std::string& pattern) {
    return pattern.find_first_of("*?") != std::string::npos;
}

std::string FolderPart(const std::string& path) {
    const size_t at = path.find_last_of("\\/:");
    return at == std::string::npos ? std::string() : path.substr(0, at + 1);
}

bool SamePathIgnoringCase(const std::string& first, const std::string& second) {
    if (first.size() != second.size()) return false;
    for (size_t i = 0; i < first.size(); ++i) {
        if (FoldCase(static_cast<unsigned char>(first[i])) !=
            FoldCase(static_cast<unsigned char>(second[i])))
            return false;
    }
    return true;
}

std::vector<std::string> FolderPathLevels(const std::string& path) {
    std::vector<std::string> levels;
    for (size_t i = 0; i < path.size(); ++i) {
        if (IsSeparator(path[i]) && i > 0 && !IsSeparator(path[i - 1]))
            levels.push_back(path.substr(0, i));
    }
    return levels;
}
