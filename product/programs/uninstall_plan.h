// What the uninstaller removes, worked out from the installed-file record
// before anything is touched. Free of the file system: the Windows layer
// reads the record and the machine's folders, this file decides, and the
// Windows layer then carries the plan out.
//
// The rules, safety first:
// - only what a live line of the record names, and the folders that the
//   installation made around it, is ever planned;
// - a file is planned only inside the install folder or the configuration
//   folder, or as the uninstaller in the Windows folder; a shortcut only as
//   a ".lnk" file directly in one of the shortcut folders;
// - a line that is relative (other than the record's own bare name), that
//   holds a "." or ".." step or a character no path may hold, or that lies
//   outside those places is refused and reported, and the rest goes on;
// - a record that is not one of this product's records is refused whole;
// - folders are planned deepest first and are removed only when empty;
//   the machine's own folders are never planned.
#pragma once

#include <string>
#include <vector>

struct UninstallContext {
    std::string productName;     // the APPLICATION: the record must name
    std::string recordName;      // "INSTALLD.TXT"
    std::string uninstallerName; // "VORNUNIN.EXE"
    std::string ownPath;         // the running uninstaller's file
    // The machine's folders, each with or without a final backslash.
    std::string windowsFolder;
    std::string programFilesFolder;
    std::string configFolder;                  // the maker's folder under the application data
    std::string configSubfolder;               // the product's folder inside it
    std::string programsFolder;                // the Start menu's programs folder (groups)
    std::vector<std::string> linkFolders;      // where shortcuts may lie
    std::vector<std::string> protectedFolders; // never removed, nor any folder above one
};

// A local time to the second, as the record's time stamp gives it.
struct StampTime {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

// A record line that is not acted on, and why.
struct RefusedLine {
    int number = 0; // 1-based line number in the record
    std::string text;
    std::string reason;
};

struct UninstallPlan {
    std::string recordPath;  // normalised
    std::string installPath; // with its final backslash
    std::string groupName;   // empty when the record names no group
    std::vector<std::string> links;
    std::vector<std::string> linkTargets; // the program each link starts, empty when not named
    std::vector<std::string> files;       // in record order; without the record and the own file
    bool ownFileNamed = false;            // the record names the running uninstaller
    std::vector<std::string> folders;     // deepest first
    // The folders above an install folder outside the program-files folder,
    // deepest first. The installation made every level of its path, but which
    // of these were there before it is not recorded: each goes only when
    // empty and made no earlier than shortly before the installation began.
    std::vector<std::string> parentFolders;
    bool haveStartTime = false;
    StampTime startTime; // the record's time stamp
    std::vector<RefusedLine> refused;
};

// Reads a time stamp in the standard ctime form ("Wed Apr 16 07:23:08 2008").
bool ParseTimeStamp(const std::string& text, StampTime& time);

// True when a folder made at `made` counts as made by an installation that
// began at `start`: not more than a minute earlier (the stamp is written
// just after the install folder is made, to the second).
bool MadeByInstallation(const StampTime& made, const StampTime& start);

// The record's path from the uninstaller's command line: the program (quoted,
// or unquoted up to its ".exe" or first blank), blanks, then the whole rest,
// blanks included. A rest in quotation marks loses them. Empty when absent.
std::string RecordPathFromCommandLine(const std::string& commandLine);

// Makes the plan from the record's bytes. False, with a message for the
// user in error, when the record is not one this uninstaller may follow; the
// plan is then empty.
bool PlanUninstall(const std::string& recordPath, const std::string& recordBytes,
                   const UninstallContext& context, UninstallPlan& plan, std::string& error);

// A path as the plan compares it: "/" made "\", runs of "\" made one (a
// leading "\\" of a network path kept), no final "\". Empty when the path is
// not absolute or holds a "." or ".." step, a wildcard, a control character
// or a ":" past its drive; why goes to reason.
std::string NormalisePath(const std::string& path, std::string* reason = nullptr);

// The folder with a final backslash, for a name to follow (an empty text
// stays empty). The uninstaller is a program of its own, without the
// installer's path macros, which hold the installer's copy of this rule.
std::string FolderPrefix(std::string folder);

// True when path lies inside folder (both normalised); a folder is not
// inside itself.
bool IsInsideFolder(const std::string& path, const std::string& folder);

// True when the text is the desktop entry that Wine's menu builder keeps
// beside a shortcut for a program: "[Desktop Entry]" first and an "Exec="
// line that names the program.
bool IsMenuEntryFor(const std::string& entry, const std::string& target);

// True when the group name can stand in a folder name and in a DDE command.
bool IsUsableGroupName(const std::string& name);
