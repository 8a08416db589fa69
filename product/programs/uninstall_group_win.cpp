// Program Manager is asked over the installer's DDE client, but with bounded
// waits: a server that never answers costs seconds, not the uninstallation.
#include "uninstall_group_win.h"

#include <windows.h>

#include "install/dde_client_win.h"
#include "install/path_text.h"
#include "uninstall_removal_win.h"

namespace {

const char kProgramManager[] = "PROGMAN"; // the application and the topic
// With nobody answering, the group's folder is removed directly: no server
// is started for one command.
const bool kStartProgramManagerWhenSilent = false;

bool DeleteGroupThroughDde(const std::string& groupName) {
    // One client window for the process's life: its class is registered once.
    static const HWND client = CreateDdeClientWindow(GetModuleHandleA(nullptr), true);
    if (client == nullptr) return false;
    HWND server = ConnectToDdeServer(kProgramManager, kProgramManager,
                                     kStartProgramManagerWhenSilent, kDdeWaitBounded);
    if (server == nullptr) return false;
    const bool done = DdeExecute(server, "[deletegroup(" + groupName + ")]", kDdeWaitBounded);
    DdeTerminate(server, kDdeWaitBounded);
    return done;
}

// A shortcut file of the group, as opposed to anything the user put there.
bool IsShortcutIn(const std::string& folder, const std::string& name) {
    return name.size() > 4 && SamePathIgnoringCase(name.substr(name.size() - 4), ".lnk") &&
           !IsFolder(folder + "\\" + name);
}

// The shortcuts go, the folder goes when that leaves it empty; anything else
// in it is the user's and stays. Empty when all went, else why not.
std::string RemoveGroupFolder(const std::string& folder) {
    std::string left;
    for (const std::string& name : NamesInFolder(folder)) {
        if (IsShortcutIn(folder, name) && DeleteFileA((folder + "\\" + name).c_str())) continue;
        left += (left.empty() ? "" : ", ") + name;
    }
    if (!left.empty()) return "its folder still holds " + left;
    if (!RemoveDirectoryA(folder.c_str())) return "its folder could not be removed";
    return std::string();
}

} // namespace

void RemoveProgramGroup(const std::string& groupName, const std::string& programsFolder,
                        std::vector<RemovalOutcome>& outcomes) {
    RemovalOutcome outcome;
    outcome.item = "the program group " + groupName;
    const std::string folder =
        programsFolder.empty() ? std::string() : FolderPrefix(programsFolder) + groupName;
    bool userItems = false;
    if (!folder.empty())
        for (const std::string& name : NamesInFolder(folder))
            if (!IsShortcutIn(folder, name)) userItems = true;
    // Program Manager deletes a group with whatever it holds: not when the
    // user keeps something of their own in it.
    const bool deleted = !userItems && DeleteGroupThroughDde(groupName);
    if (!folder.empty() && IsFolder(folder)) {
        outcome.item += ", its folder " + folder;
        outcome.reason = RemoveGroupFolder(folder);
        outcome.result = outcome.reason.empty() ? RemovalResult::Removed : RemovalResult::Left;
    } else if (deleted) {
        outcome.item += ", through Program Manager";
    } else {
        outcome.result = RemovalResult::AlreadyGone;
    }
    outcomes.push_back(outcome);
}
