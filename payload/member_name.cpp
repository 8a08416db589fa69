#include "payload/member_name.h"

#include <cctype>
#include <cstring>

namespace {

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

bool IsParentComponent(const char* start, size_t length) {
    return length == 2 && start[0] == '.' && start[1] == '.';
}

// Windows drops trailing dots and blanks, so "..." and ".. " reach the parent too.
bool IsDotsAndBlanksWithTwoDots(const char* start, size_t length) {
    size_t dots = 0;
    for (size_t i = 0; i < length; ++i) {
        if (start[i] == '.')
            ++dots;
        else if (start[i] != ' ')
            return false;
    }
    return dots >= 2;
}

bool EqualsIgnoringCase(const char* start, size_t length, const char* word) {
    if (std::strlen(word) != length) return false;
    for (size_t i = 0; i < length; ++i)
        if (std::toupper(static_cast<unsigned char>(start[i])) != word[i]) return false;
    return true;
}

} // namespace

bool IsWindowsDeviceName(const char* start, size_t length) {
    size_t base = 0;
    while (base < length && start[base] != '.')
        ++base;
    while (base > 0 && start[base - 1] == ' ')
        --base;
    static const char* const kDevices[] = {"CON",  "PRN",  "AUX",  "NUL",  "CONIN$", "CONOUT$",
                                           "COM1", "COM2", "COM3", "COM4", "COM5",   "COM6",
                                           "COM7", "COM8", "COM9", "LPT1", "LPT2",   "LPT3",
                                           "LPT4", "LPT5", "LPT6", "LPT7", "LPT8",   "LPT9"};
    for (const char* device : kDevices)
        if (EqualsIgnoringCase(start, base, device)) return true;
    return false;
}

bool IsSafeMemberName(const char* name, bool windowsRules) {
    if (IsSeparator(name[0])) return false;
    if (std::isalpha(static_cast<unsigned char>(name[0])) && name[1] == ':') return false;
    const char* start = name;
    for (;;) {
        const char* end = start;
        while (*end && !IsSeparator(*end))
            ++end;
        size_t length = static_cast<size_t>(end - start);
        if (IsParentComponent(start, length)) return false;
        if (windowsRules &&
            (IsDotsAndBlanksWithTwoDots(start, length) || IsWindowsDeviceName(start, length)))
            return false;
        if (!*end) return true;
        start = end + 1;
    }
}
