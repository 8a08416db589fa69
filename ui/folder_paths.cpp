#include "ui/folder_paths.h"

#include <cstring>

#include "install/path_text.h"

namespace {

const char kForbiddenNameCharacters[] = "\\/:$?*%[]";

} // namespace

int IsValidFolderName(const char* name) {
    return std::strpbrk(name, kForbiddenNameCharacters) == nullptr ? 1 : 0;
}

bool AppendItemText(std::string& path, const std::string& text) {
    if (text.empty()) return true;
    const std::string piece = WithFinalBackslash(text);
    if (path.size() + piece.size() > kFolderPathMax) return false;
    path += piece;
    return true;
}

std::string WithoutFinalBackslash(std::string path) {
    if (!path.empty() && path.back() == '\\') path.pop_back();
    return path;
}

std::vector<std::string> PathComponents(const std::string& path) {
    const std::string whole = WithFinalBackslash(path);
    std::vector<std::string> components;
    for (size_t start = 0, end; (end = whole.find('\\', start)) != std::string::npos;
         start = end + 1) {
        std::string component = whole.substr(start, end - start).substr(0, kFolderPathCapacity);
        components.push_back(WithFinalBackslash(component));
    }
    return components;
}

bool ItemMatchesComponent(const std::string& itemText, const std::string& component) {
    return !component.empty() && SamePathIgnoringCase(WithFinalBackslash(itemText), component);
}

NewFolderNameCheck CheckNewFolderName(const std::string& parent, const std::string& name) {
    // The joined path must fit the caller's buffer, the separator included.
    const size_t separator = (!parent.empty() && parent.back() != '\\') ? 1 : 0;
    if (parent.size() + separator + name.size() >= kFolderPathCapacity)
        return NewFolderNameCheck::kTooLong;
    if (!IsValidFolderName(name.c_str())) return NewFolderNameCheck::kIllegalCharacter;
    return NewFolderNameCheck::kAccepted;
}

std::string JoinNewFolderPath(const std::string& parent, const std::string& name) {
    return WithFinalBackslash(parent) + name;
}

int DriveIndexOf(const std::string& path) {
    if (path.empty()) return -1;
    const char letter = path[0];
    if (letter >= 'a' && letter <= 'z') return letter - 'a';
    if (letter >= 'A' && letter <= 'Z') return letter - 'A';
    return -1;
}

bool IsOfflineOpenError(unsigned long errorCode) {
    return errorCode == 3 || errorCode == 5 || errorCode == 15 || errorCode == 21;
}
