/*
 * Walks a member name one component at a time and refuses it at the first component that could
 * lead elsewhere than the destination folder. Absolute names are turned away before the walk, and
 * the Windows checks join in on request.
 */
#include "payload/member_name.h"

#include <cctype>
#include <cstring>
#include <string>

#include "install/windows_names.h"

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
    // The dots need not be adjacent: ". ." counts two and is caught, while "." counts one and
    // passes.
    return dots >= 2;
}

} // namespace

bool IsSafeMemberName(const char* name, bool windowsRules) {
    if (IsSeparator(name[0])) return false;
    // The cast keeps bytes above 127 from reaching isalpha as negative values, which would be
    // undefined.
    if (std::isalpha(static_cast<unsigned char>(name[0])) && name[1] == ':') return false;
    const char* start = name;
    for (;;) {
        const char* end = start;
        while (*end && !IsSeparator(*end))
            ++end;
        size_t length = static_cast<size_t>(end - start);
        if (IsParentComponent(start, length)) return false;
        if (windowsRules && (IsDotsAndBlanksWithTwoDots(start, length) ||
                             IsWindowsDeviceName(std::string(start, length))))
            return false;
        if (!*end) return true;
        start = end + 1;
    }
}
