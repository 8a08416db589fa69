// Texts the installation shows in the progress list and its message boxes.
#pragma once

#include <ctime>
#include <string>

// The first 24 characters of ctime's form of the local time, without its line
// feed ("Wed Apr 16 07:23:08 2008").
std::string FormatTimeStamp(time_t when);

// printf into a string of the size the text needs.
std::string FormatText(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;

// The member name of an unpacker line that holds "Inflating: ", less the
// blanks at its end. False for every other line and for an empty name.
bool FindInflatedMemberName(const char* line, std::string& name);
// The member name of an unpacker line that says the member could not be
// created or written whole. False for every other line.
bool FindFailedMemberName(const char* line, std::string& name);

// A group item whose path has no short form and does not fit the ANSI code
// page, in which Program Manager takes its commands; %s is its description.
extern const char kGroupItemLeftOutText[];
extern const char kInstallFolderFailureText[];
extern const char kRelocationFailureText[];
