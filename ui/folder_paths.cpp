#include "ui/folder_paths.h"

#include <cstring>

#include "install/path_text.h"
#include "install/text_encoding.h"

namespace {

// The characters this installer has always refused, and those that Windows
// refuses besides. All are ASCII, so the UTF-8 bytes can be looked at one by
// one: no byte of a longer sequence is below 0x80.
const char kForbiddenNameCharacters[] = "\\/:$?*%[]\"<>|";

bool IsStrippedByWindows(char c) { return c == '.' || c == ' '; }

bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The longest start of the text that has at most this many UTF-16 units and
// does not split a character.
std::string Utf16Prefix(const std::string& text, size_t units) {
    size_t end = 0, taken = 0;
    while (end < text.size()) {
        size_t next = end + 1;
        while (next < text.size() && IsContinuationByte(text[next]))
            ++next;
        taken += Utf16Length(text.substr(end, next - end));
        if (taken > units) break;
        end = next;
    }
    return text.substr(0, end);
}

} // namespace

int IsValidFolderName(const char* name) {
    const size_t length = std::strlen(name);
    if (length == 0) return 1;
    bool onlyStripped = true;
    for (const char* p = name; *p != '\0'; ++p) {
        if (static_cast<unsigned char>(*p) < 0x20 || std::strchr(kForbiddenNameCharacters, *p))
            return 0;
        onlyStripped = onlyStripped && IsStrippedByWindows(*p);
    }
    return onlyStripped || IsStrippedByWindows(name[length - 1]) ? 0 : 1;
}

bool AppendItemText(std::string& path, const std::string& text) {
    if (text.empty()) return true;
    const std::string piece = WithFinalBackslash(text);
    if (Utf16Length(path) + Utf16Length(piece) > kPathLengthLimit) return false;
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
        const std::string component = Utf16Prefix(whole.substr(start, end - start), kPathCapacity);
        components.push_back(WithFinalBackslash(component));
    }
    return components;
}

bool ItemMatchesComponent(const std::string& itemText, const std::string& component) {
    return !component.empty() && SameUtf8PathIgnoringCase(WithFinalBackslash(itemText), component);
}

NewFolderNameCheck CheckNewFolderName(const std::string& parent, const std::string& name) {
    // The joined path must fit the caller's buffer, the separator included.
    const size_t separator = (!parent.empty() && parent.back() != '\\') ? 1 : 0;
    if (Utf16Length(parent) + separator + Utf16Length(name) >= kPathCapacity)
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
