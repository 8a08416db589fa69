/*
 * Cuts list text into entries, then an entry into two fields; blanks are kept in both steps.
 */
#include "install/list_entries.h"

std::vector<std::string> SplitListEntries(const char* list) {
    std::vector<std::string> entries;
    if (list == nullptr) return entries;
    const char* p = list;
    while (*p != '\0') {
        while (*p == ';')
            ++p;
        const char* start = p;
        while (*p != '\0' && *p != ';')
            ++p;
        // Only a trailing ";" leads here: in "a;" the second pass stops at the NUL.
        if (p == start) continue;
        size_t length = static_cast<size_t>(p - start);
        // p is already past the whole entry, so the cut tail never becomes another entry.
        if (length > kListEntryLength) length = kListEntryLength;
        entries.emplace_back(start, length);
    }
    return entries;
}

bool SplitEntryFields(const std::string& entry, char separator, std::string& first,
                      std::string& second) {
    const size_t at = entry.find(separator);
    if (at == std::string::npos) return false;
    // "a==b=c" gives "a" and "b=c".
    size_t rest = at;
    while (rest < entry.size() && entry[rest] == separator)
        ++rest;
    // Written before entry is read again, so first must not be entry itself.
    first = entry.substr(0, at);
    second = entry.substr(rest);
    return true;
}
