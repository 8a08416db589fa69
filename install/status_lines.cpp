/*
 * Holds fixed message texts, formats times and printf-style text, and picks member names out of
 * the unpacker's output lines. Both name finders assign their output only on a match, so the
 * caller's string is unchanged when they return false.
 */
#include "install/status_lines.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

const char kGroupItemLeftOutText[] =
    "The program group item %s has been left out: Program Manager cannot be given its path.";
const char kInstallFolderFailureText[] =
    "There has been an internal error: the installation path you selected could not be "
    "created.\n\nThis may be caused by an invalid install path, or by attempting to install "
    "software when you do not have a sufficient permission level to do so. Please contact your "
    "system administrator to resolve this and run this installer again.";

const char kRelocationFailureText[] =
    "There has been an internal error: the installer could not move files.\n\nThis may be "
    "caused by an invalid install path, or by attempting to install software when you do not "
    "have a sufficient permission level to do so. Please contact your system administrator to "
    "resolve this and run this installer again.";

std::string FormatTimeStamp(time_t when) {
    const char* text = ctime(&when);
    // ctime gives null for a time it cannot express; 24 question marks keep the width of an
    // ordinary stamp.
    if (text == nullptr) return std::string(24, '?');
    char stamp[32];
    // The precision drops ctime's 25th character, the line feed.
    snprintf(stamp, sizeof stamp, "%24.24s", text);
    return stamp;
}

std::string FormatText(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list again;
    // The measuring call uses up args, so the second pass needs its own copy, taken beforehand.
    va_copy(again, args);
    const int length = vsnprintf(nullptr, 0, format, args);
    va_end(args);
    std::string text;
    // A negative length reports a formatting error; like zero, it yields an empty string.
    if (length > 0) {
        // The extra byte takes the NUL that vsnprintf writes; assign then leaves it out.
        std::vector<char> buffer(static_cast<size_t>(length) + 1);
        vsnprintf(buffer.data(), buffer.size(), format, again);
        text.assign(buffer.data(), static_cast<size_t>(length));
    }
    va_end(again);
    return text;
}

bool FindInflatedMemberName(const char* line, std::string& name) {
    static const char kInflating[] = "Inflating: ";
    if (line == nullptr) return false;
    const char* at = strstr(line, kInflating);
    if (at == nullptr) return false;
    // The marker may stand anywhere in the line; sizeof counts its NUL, hence the minus one.
    std::string found = at + sizeof kInflating - 1;
    while (!found.empty() && found.back() == ' ')
        found.pop_back();
    if (found.empty()) return false;
    name = found;
    return true;
}

bool FindFailedMemberName(const char* line, std::string& name) {
    struct Form {
        const char* before;
        const char* after;
    };
    // The unpacker's own lines for a member that is not whole on disk.
    static const Form kForms[] = {
        {"Write error in ", " (disk full?)"}, {"Can't create ", ""}, {"Can't make ", " binary"}};
    if (line == nullptr) return false;
    const std::string text = line;
    for (const Form& form : kForms) {
        const size_t before = strlen(form.before), after = strlen(form.after);
        // Strictly greater, so an empty name is no match and the two fixed parts cannot overlap.
        // "Write error in a.txt (disk full?)" has 33 characters, 15 before and 13 after, which
        // leaves the 5 of "a.txt".
        if (text.size() > before + after && text.compare(0, before, form.before) == 0 &&
            text.compare(text.size() - after, after, form.after) == 0) {
            name = text.substr(before, text.size() - before - after);
            return true;
        }
    }
    return false;
}
