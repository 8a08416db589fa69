// The fixture of the uninstall scenarios: installations made with the
// wizard, the uninstaller started with the command line that the uninstall
// entry holds, as the list of installed programs starts it, and the machine
// compared with a listing taken before: files, folders (the profile, the
// shortcuts and the group's folder among them) and the values under the
// uninstall key. Only the user's own files, with their folders, and what is
// scheduled for removal at the next start may remain.
#pragma once

#include <map>
#include <set>

#include "installation_fixture.h"
#include "uninstaller_robot.h"

using PathSet = std::set<std::string>;

struct MachineListing {
    PathSet paths;
    std::map<std::string, std::string> uninstallValues;
};

// The options page's check boxes, as an installation leaves them, and the
// install folder.
struct InstallOptions {
    bool whatsNew = true;
    bool startMenu = true;
    bool desktop = true;
    std::string folder = {}; // empty: the folder the wizard proposes
};
inline const InstallOptions kEveryBoxUnticked = {
    .whatsNew = false, .startMenu = false, .desktop = false};

class UninstallScenario : public InstallationScenario {
  protected:
    MachineListing ListMachine() const;
    // The wizard into the installation with the given options, to the end.
    void InstallWith(const InstallOptions& options);
    std::string UninstallString() const;
    // Runs the uninstaller, answers Yes, and expects one question and a summary.
    void RunUninstall(const std::string& commandLine, UninstallerRun& run);
    // After the uninstallation the machine holds what it held before, plus
    // the expected leftovers and what goes at the next start; nothing that
    // was there before has gone, and the uninstall key is as it was.
    void ExpectMachineAsBefore(const MachineListing& before, const PathSet& leftovers) const;
    std::string Uninstaller() const; // in lower case
    std::string GroupFolder() const; // with a final backslash
};

std::string Lower(std::string text);
// Every file and folder below a folder, in lower case (the file system
// ignores case), folders ending in a backslash; links are not followed.
void ListTree(const std::string& folder, PathSet& paths);
// Paths whose removal is scheduled for the next start, in lower case.
PathSet PendingRemovals();
// What Windows does with the scheduled removals when it next starts: Wine's
// restart carries them out.
bool RestartWindows();
PathSet Minus(const PathSet& a, const PathSet& b);
std::string Joined(const PathSet& paths);

// Makes a Unix symbolic link at linkPath (a Windows path) that leads to
// target (a Windows path), as a user of the machine can: under Wine such a
// link shows no reparse attribute, and what goes through it reaches the
// target.
bool MakeSymbolicLink(const std::string& linkPath, const std::string& target);
// A shortcut file made through the shell's link object.
bool MakeShortcut(const std::string& linkPath, const std::string& target);
