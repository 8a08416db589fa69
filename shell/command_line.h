// The installer's command line. "/CD" alone is read as it always was; an
// unattended installation ("/S") reads every switch, and refuses a line it
// does not understand rather than install with settings nobody asked for.
#pragma once

#include <string>

// 1 when the arguments (the text after the program's own name) contain "/CD"
// anywhere, letter case counting: "/CDROM" counts, "/cd" does not.
int HasCdRomSwitch(const char* arguments);

// The settings of an unattended installation.
struct SilentSwitches {
    bool cdRom = false;    // "/CD", as HasCdRomSwitch reads it
    bool desktop = true;   // "/NODESKTOP" leaves the desktop shortcut out
    bool startMenu = true; // "/NOSTARTMENU" leaves the Start-menu shortcut out
    std::string folder;    // "/D=": the rest of the line, blanks included
    std::string logFile;   // "/LOG=": quoted, or up to the next blank
};

// What follows the program's own name (quoted, or up to the first blank) in a
// whole command line, without the blanks before it.
std::string ArgumentsAfterProgram(const std::string& commandLine);

// True when "/S" (any letter case) stands among the switches, before "/D=".
bool AsksForSilentInstallation(const std::string& arguments);

// Reads the switches of an unattended installation; false, with the reason
// in error, for a line that holds anything else or a malformed "/D=". The
// log file is read even then, so that the reason can be written to it.
bool ParseSilentSwitches(const std::string& arguments, SilentSwitches& switches,
                         std::string& error);
