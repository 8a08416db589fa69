// The texts the finishing actions build before they start a program: the
// command lines and the message for a web page that cannot be opened.
//
// A program's path always stands in double quotes. Unquoted, a path with
// blanks ("C:\Program Files\...\vornfetch.exe") would let the system try the
// shorter names first and start "C:\Program.exe" should one exist.
#pragma once

#include <string>

// The program path alone, quoted.
std::string ProgramCommandLine(const std::string& program);
// The program, a blank and the document in quotes.
std::string DocumentCommandLine(const std::string& program, const std::string& document);
// The browser, a blank and the page address as it stands.
std::string WebPageCommandLine(const std::string& browser, const std::string& address);
// The ad viewer, a blank and the graphic's file name as it stands.
std::string AdViewerCommandLine(const std::string& viewer, const std::string& graphic);

// What the user is told when no browser could be started for the address.
std::string WebPageFailureText(const std::string& address);
