// The installed-file record and the install log as bytes on disk. Both are
// text files with CR LF line ends; they are written here in binary mode with
// the CR LF spelled out, so the bytes are the same on every platform.
// The record's line format is in record_lines.h.
//
// Texts come in UTF-8. A file is kept in the ANSI code page as long as all it
// holds has a form there; the first entry that has none turns the record into
// UTF-8 after the byte-order mark (text_encoding.h), and it stays so.
#pragma once

#include <string>
#include <vector>

#include "install/record_lines.h"
#include "install/text_encoding.h"

// The record's first six entries: title, time stamp, profile file, install
// path (a final backslash ensured), the record's own name and the product.
std::string RecordHeaderText(const std::string& timeStamp, const std::string& profileFile,
                             const std::string& installPath, const std::string& recordName,
                             const std::string& application);

// The install log: the title, an empty line, then every non-empty list line.
// Line feeds inside a line become CR LF as well.
std::string InstallLogText(const std::string& productName, const std::vector<std::string>& lines);

// Replaces any file at path with bytes. False when it cannot be written whole;
// the file is then removed, an earlier one included.
bool WriteWholeFile(const std::string& path, const std::string& bytes);

// Reads the whole record; false when it is missing or cannot be read.
bool ReadRecordFile(const std::string& recordPath, std::string& bytes);
// The whole record as UTF-8 text; false also when its bytes are no text.
bool ReadRecordText(const std::string& recordPath, AnsiCodePage& codePage, std::string& text);

// Appends a live entry and an empty line to an existing record; a missing
// record is never created. False when nothing was appended; a line that does
// not fit whole is not appended at all.
bool AppendRecordEntryTo(const std::string& recordPath, const std::string& entry,
                         AnsiCodePage& codePage);

// Appends live lines, each without an empty line after it, to an existing
// record in one opening; a missing record is never created. False when
// nothing was appended; lines that do not fit whole are not appended at all.
bool AppendRecordLinesTo(const std::string& recordPath, const std::vector<std::string>& lines,
                         AnsiCodePage& codePage);

// Keeps the record in step with one moved file: cancels the first live entry
// equal to source (letter case ignored) by putting ";" in its flag column,
// and appends the destination as a live entry without an empty line. Only
// those bytes are written; when the destination does not fit, neither is.
// False when the record is missing or unusable.
bool RecordRelocation(const std::string& recordPath, const std::string& source,
                      const std::string& destination, AnsiCodePage& codePage);
