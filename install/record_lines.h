// The line format of the installed-file record, shared by the installer,
// which writes it (record_file.cpp and the steps that append to it), and the
// product's uninstaller, which reads it back. Needs nothing but the standard
// library, so the uninstaller builds it on its own.
//
// Record lines carry a one-character flag column: a blank for a live entry,
// ";" for a comment or a cancelled entry.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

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
