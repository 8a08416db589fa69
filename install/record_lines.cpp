/*
 * Cuts a record's bytes into lines in one forward pass, keeping each line's byte offset so that a
 * caller can overwrite its flag in place.
 */
#include "install/record_lines.h"

std::vector<RecordLine> SplitRecordLines(const std::string& bytes) {
    std::vector<RecordLine> lines;
    size_t start = 0;
    while (start < bytes.size()) {
        size_t end = bytes.find('\n', start);
        const size_t next = end == std::string::npos ? bytes.size() : end + 1;
        if (end == std::string::npos) end = bytes.size();
        // For a lone CR LF, end drops back to start: an empty line.
        if (end > start && bytes[end - 1] == '\r') --end;
        RecordLine line;
        line.offset = start;
        line.empty = end == start;
        if (!line.empty) {
            line.flag = bytes[start];
            line.text = bytes.substr(start + 1, end - start - 1);
        }
        lines.push_back(line);
        start = next;
    }
    return lines;
}
