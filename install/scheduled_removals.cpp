#include "install/scheduled_removals.h"

#include "install/path_text.h"
#include "install/record_lines.h"

namespace {

const char kObjectPrefix[] = "\\??\\";

std::string WithoutObjectPrefix(const std::string& path) {
    const std::string prefix = kObjectPrefix;
    return path.compare(0, prefix.size(), prefix) == 0 ? path.substr(prefix.size()) : path;
}

bool IsAnyOf(const std::string& path, const std::vector<std::string>& paths) {
    for (const std::string& p : paths)
        if (SameUtf8PathIgnoringCase(WithoutObjectPrefix(path), p)) return true;
    return false;
}

// The NUL-terminated strings of a list; a list ends at an empty string that
// stands where a source would, or at its end.
std::vector<std::string> SplitNulList(const std::string& list) {
    std::vector<std::string> items;
    size_t start = 0;
    while (start < list.size()) {
        size_t end = list.find('\0', start);
        if (end == std::string::npos) end = list.size();
        items.push_back(list.substr(start, end - start));
        start = end + 1;
    }
    // The list's own closing NUL leaves one empty string after the last pair.
    if (items.size() % 2 == 1 && items.back().empty()) items.pop_back();
    return items;
}

} // namespace

std::vector<std::string> LiveRecordTexts(const std::string& recordBytes) {
    std::vector<std::string> texts;
    for (const RecordLine& line : SplitRecordLines(recordBytes))
        if (!line.empty && line.flag == kRecordLiveFlag && !line.text.empty())
            texts.push_back(line.text);
    return texts;
}

std::string WithoutScheduledDeletions(const std::string& schedule,
                                      const std::vector<std::string>& paths, bool& changed) {
    changed = false;
    const std::vector<std::string> items = SplitNulList(schedule);
    // An odd count is not a list of pairs: leave what we cannot read alone.
    if (items.size() % 2 != 0) return schedule;
    std::string kept;
    for (size_t i = 0; i < items.size(); i += 2) {
        const std::string& source = items[i];
        const std::string& destination = items[i + 1];
        if (destination.empty() && IsAnyOf(source, paths)) {
            changed = true;
            continue;
        }
        kept += source;
        kept += '\0';
        kept += destination;
        kept += '\0';
    }
    if (!changed) return schedule;
    if (!kept.empty()) kept += '\0';
    return kept;
}
