// The installed-file record and the install log as bytes on disk. Both are
// text files with CR LF line ends; they are written here in binary mode with
// the CR LF spelled out, so the bytes are the same on every platform.
//
// Record lines carry a one-character flag column: a blank for a live entry,
// ";" for a comment or a cancelled entry.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// The line format, shared with the product's uninstaller, which reads what
// the installer writes here.
inline constexpr char kRecordLiveFlag = ' ';
inline constexpr char kRecordCancelledFlag = ';';
inline constexpr char kRecordTitle[] = "Installed file list -- do not edit";
// Tags of the tagged entries, each followed directly by its value.
inline constexpr char kRecordTagIniFile[] = "INIFILE:";
inline constexpr char kRecordTagInstallPath[] = "INSTALLPATH:";
inline constexpr char kRecordTagApplication[] = "APPLICATION:";
inline constexpr char kRecordTagMkdir[] = "MKDIR:";
inline constexpr char kRecordTagGroupName[] = "GROUPNAME:";
inline constexpr char kRecordTagLinkPath[] = "LINKPATH:";
inline constexpr char kRecordTagLinkDescription[] = "LINKDESCRIPTION:";
inline constexpr char kRecordTagLinkItemPath[] = "LINKITEMPATH:";

// One line of a record as read back. An empty line has no flag column.
struct RecordLine {
    size_t offset = 0; // where the line begins in the record's bytes
    bool empty = true;
    char flag = kRecordLiveFlag;
    std::string text; // after the flag column, without the line end
};

// The record's lines in order; CR LF and bare LF both end a line, and a last
// line without a line end counts too.
std::vector<RecordLine> SplitRecordLines(const std::string& bytes);

// The record's first six entries: title, time stamp, profile file, install
// path (a final backslash ensured), the record's own name and the product.
std::string RecordHeaderText(const std::string& timeStamp, const std::string& profileFile,
                             const std::string& installPath, const std::string& recordName,
                             const std::string& application);

// The install log: the title, an empty line, then every non-empty list line.
// Line feeds inside a line become CR LF as well.
std::string InstallLogText(const std::string& productName, const std::vector<std::string>& lines);

// Replaces any file at path with bytes. False when it cannot be written whole.
bool WriteWholeFile(const std::string& path, const std::string& bytes);

// Appends a live entry and an empty line to an existing record; a missing
// record is never created. False when nothing was appended.
bool AppendRecordEntryTo(const std::string& recordPath, const std::string& entry);

// Appends live lines, each without an empty line after it, to an existing
// record in one opening; a missing record is never created. False when
// nothing was appended.
bool AppendRecordLinesTo(const std::string& recordPath, const std::vector<std::string>& lines);

// Keeps the record in step with one moved file: cancels the first live entry
// equal to source (letter case ignored) by putting ";" in its flag column,
// then appends the destination as a live entry without an empty line. Only
// those bytes are written. False when the record is missing or unusable.
bool RecordRelocation(const std::string& recordPath, const std::string& source,
                      const std::string& destination);
