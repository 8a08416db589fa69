// What the uninstaller removes, worked out from the installed-file record
// before anything is touched. Free of the file system: the Windows layer
// reads the record and the machine's folders, this file decides, and the
// Windows layer then checks every item as the object it is on disk and
// carries the plan out. Text is UTF-8 throughout.
//
// The rules, safety first:
// - only what a live line of the record names, and the folders that the
//   installation made around it, is ever planned;
// - a file is planned inside the install folder; in the maker's settings
//   folder only the product's profile file and what lies in the product's
//   own subfolder; in the Windows folder only the uninstaller;
// - a shortcut only as a ".lnk" file directly in the desktop or Start menu
//   folder that starts a program inside the install folder; the program
//   group only under the product's own group name, with the links that the
//   installation's group items make;
// - a line that is relative (other than the record's own bare name), that
//   holds a "." or ".." step, a step ending in a dot or a blank, or a
//   character no path may hold, or that lies outside those places is
//   refused and reported, and the rest goes on;
// - a record that is not one of this product's records as the installer
//   writes them, or whose install folder is or holds one of the machine's or
//   the user's own folders, is refused whole;
// - a record that is not the one the uninstall entry names (a reinstallation
//   elsewhere made a newer one) plans only what lies in its own install
//   folder: the group, the shortcuts, the settings, the uninstaller and the
//   uninstall entry belong to the registered installation and are kept;
// - folders are planned deepest first and are removed only when empty;
//   folders above the install folder only when a "MKDIR:" line names them
//   or they lie between it and the maker's folder in the program-files
//   folder; the machine's own folders are never planned.
#pragma once

#include <string>
#include <vector>

struct UninstallContext {
    std::string productName;     // the APPLICATION: the record must name
    std::string groupName;       // the product's own program group
    std::string groupItemList;   // the group's items as the installer's list gives them
    std::string recordName;      // "INSTALLD.TXT"
    std::string uninstallerName; // "VORNUNIN.EXE"
    std::string ownPath;         // the running uninstaller's file
    // The machine's folders, each with or without a final backslash.
    std::string windowsFolder;
    std::string programFilesFolder;
    std::string makerFolderName;               // "Brightmoss"
    std::string configFolder;                  // the maker's folder under the application data
    std::string configSubfolder;               // the product's folder inside it
    std::string profileFile;                   // the product's profile file inside it
    std::string programsFolder;                // the Start menu's programs folder (groups)
    std::vector<std::string> linkFolders;      // where shortcuts may lie
    std::vector<std::string> protectedFolders; // never removed, nor any folder above one
    // The system's own folders (Windows, system, temporary): no install
    // folder lies in one, so a record that says so is refused whole.
    std::vector<std::string> systemFolders;
    // True when the record is the one that the product's uninstall entry
    // names (the Windows layer compares the two files by identity).
    bool registered = false;
    std::string registeredRecord; // the record the entry names, for the question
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

// A shortcut and the program it must start to count as the installation's.
struct PlannedLink {
    std::string path;
    std::string target;
};

struct UninstallPlan {
    std::string recordPath;  // normalised
    std::string installPath; // with its final backslash
    bool registered = false;
    std::string registeredRecord;        // the record that the uninstall entry names, if any
    std::string groupName;               // empty when no group is planned
    std::string groupFolder;             // the group's folder under the programs folder
    std::vector<PlannedLink> groupLinks; // the links the installation's group items make
    std::vector<PlannedLink> links;
    std::vector<std::string> files;   // in record order; without the record and the own file
    bool ownFileNamed = false;        // the record names the running uninstaller
    std::vector<std::string> folders; // deepest first
    // What the record names that belongs to the registered installation and
    // stays, as the question and the summary name it.
    std::vector<std::string> kept;
    std::vector<RefusedLine> refused;
};

// Reads a time stamp in the standard ctime form ("Wed Apr 16 07:23:08 2008"):
// a real date of the proleptic calendar with its own weekday, and a time of
// day. False for anything else.
bool ParseTimeStamp(const std::string& text, StampTime& time);

// The uninstaller's command line: the program (quoted, or unquoted up to its
// ".exe" or first blank), blanks, then the record's path as the whole rest,
// blanks included. "/S" in any letter case as a word of its own at the
// rest's start or end makes the run quiet and is no part of the path. A
// path in quotation marks loses them. The path is empty when absent.
struct UninstallCommand {
    std::string recordPath;
    bool quiet = false; // no question, no summary, no message box
};
UninstallCommand ParseUninstallCommand(const std::string& commandLine);
std::string RecordPathFromCommandLine(const std::string& commandLine);

// Makes the plan from the record's text. False, with a message for the user
// in error, when the record is not one this uninstaller may follow; the plan
// is then empty.
bool PlanUninstall(const std::string& recordPath, const std::string& recordText,
                   const UninstallContext& context, UninstallPlan& plan, std::string& error);

// A path as the plan compares it: "/" made "\", runs of "\" made one (a
// leading "\\" of a network path kept), no final "\". Empty when the path is
// not absolute or holds a "." or ".." step, a step that ends in a dot or a
// blank (Windows drops those, so the name would mean another file), a
// device's name (CON, NUL, COM1, with an extension or not), a wildcard, a
// control character or a ":" past its drive; why goes to reason.
std::string NormalisePath(const std::string& path, std::string* reason = nullptr);

// The folder with a final backslash, for a name to follow (an empty text
// stays empty).
std::string FolderPrefix(std::string folder);

// The folder above a normalised path; empty at a drive root and at the share
// of a network path, above which no folder can be removed.
std::string ParentOf(const std::string& path);

// True when path lies inside folder (both normalised); a folder is not
// inside itself.
bool IsInsideFolder(const std::string& path, const std::string& folder);
bool SameOrInside(const std::string& path, const std::string& folder);

// True when the text is the desktop entry that Wine's menu builder keeps
// beside a shortcut: "[Desktop Entry]" first and an "Exec=" line whose last
// argument is exactly that shortcut file or exactly the program it starts.
bool IsMenuEntryFor(const std::string& entry, const std::string& link, const std::string& target);

// True when the group name can stand in a folder name and in a DDE command.
bool IsUsableGroupName(const std::string& name);
