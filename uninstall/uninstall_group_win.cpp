/*
 * Takes down the planned program group and reports what became of it and of its links.
 * RemoveProgramGroup first settles the case where the folder is not there, then sorts the names in
 * it into the plan's own links and everything else. With nothing else there it asks Program
 * Manager over DDE and looks for the folder again afterwards; in the remaining cases it removes
 * the links one by one and then the folder.
 */
#include "uninstall/uninstall_group_win.h"

#include "install/dde_client_win.h"
#include "install/group_commands.h"
#include "install/path_text.h"
#include "install/wide_text_win.h"

namespace {

const char kProgramManager[] = "PROGMAN"; // the application and the topic

// The planned links hold full paths, so the bare name is joined to the group's folder before the
// comparison. The pointer returned points into the plan and lasts no longer than it.
const PlannedLink* GroupLinkNamed(const UninstallPlan& plan, const std::string& name) {
    for (const PlannedLink& link : plan.groupLinks)
        if (SameUtf8PathIgnoringCase(link.path, FolderPrefix(plan.groupFolder) + name))
            return &link;
    return nullptr;
}

// A name without an ANSI form, no client window, no server and a failed command all give false,
// and the caller then removes the links itself.
bool DeleteGroupThroughDde(const std::string& groupName) {
    // Program Manager takes its commands in the ANSI code page; a name that
    // has no form there would reach it as another name.
    SystemCodePage codePage;
    std::string command;
    if (!codePage.FromUtf8(DeletePersonalGroupCommand(groupName), command)) return false;
    HWND client = CreateDdeClientWindow(GetModuleHandleW(nullptr), true);
    if (client == nullptr) return false;
    bool done = false;
    if (HWND server =
            ConnectToDdeServer(kProgramManager, kProgramManager, false, kDdeWaitBounded)) {
        // The personal group, which is the one whose folder was looked into:
        // run with administrator rights, Program Manager might take the
        // common group of that name otherwise.
        done = DdeExecute(server, command, kDdeWaitBounded);
        // Ends the conversation whether or not the command succeeded, and before the client window
        // it was opened for is destroyed.
        DdeTerminate(server, kDdeWaitBounded);
    }
    DestroyWindow(client);
    return done;
}

} // namespace

// An empty saved target counts as no match, so such a link joins the others and holds back the DDE
// command.
bool StartsInstalledProgram(const std::string& savedTarget, const std::string& program) {
    return !savedTarget.empty() && SameUtf8PathIgnoringCase(savedTarget, program);
}

void RemoveProgramGroup(const UninstallPlan& plan, const TrustedFolders& trusted,
                        std::vector<RemovalOutcome>& outcomes) {
    RemovalOutcome group;
    group.item = "the program group " + plan.groupName;
    const std::string& folder = plan.groupFolder;
    if (!IsItemThere(folder, ItemKind::Folder, trusted)) {
        // Gone, or something else in its place: RemoveItem says which.
        RemovalOutcome found = RemoveItem(folder, ItemKind::Folder, trusted, true);
        group.result = found.result == RemovalResult::AlreadyGone ? RemovalResult::AlreadyGone
                                                                  : RemovalResult::Left;
        if (group.result == RemovalResult::Left) {
            group.item += ", its folder " + folder;
            group.reason = found.reason;
            group.holdsRecord = true;
        }
        outcomes.push_back(group);
        return;
    }
    std::vector<std::string> ours, others;
    for (const std::string& name : NamesInFolder(folder)) {
        const std::string path = FolderPrefix(folder) + name;
        const PlannedLink* item = GroupLinkNamed(plan, name);
        // The target is read only from a planned name that is there as a file.
        const bool isOurs = item != nullptr && IsItemThere(path, ItemKind::File, trusted) &&
                            StartsInstalledProgram(SavedLinkTarget(path), item->target);
        (isOurs ? ours : others).push_back(path);
    }
    // An empty folder passes this test too.
    if (others.empty() && DeleteGroupThroughDde(plan.groupName) &&
        !IsItemThere(folder, ItemKind::Folder, trusted)) {
        group.item += ", through Program Manager";
        outcomes.push_back(group);
        return;
    }
    std::vector<RemovalOutcome> links;
    // The links go before the folder, which could not become empty otherwise.
    for (const std::string& link : ours)
        links.push_back(RemoveItem(link, ItemKind::File, trusted, true));
    const RemovalOutcome removed = RemoveItem(folder, ItemKind::Folder, trusted, false);
    group.item += ", its folder " + folder;
    group.result = removed.result;
    group.reason = removed.reason;
    const std::string kFolderWord = "the folder ";
    // The item already names the group, so "the folder X" is reworded as "its folder X".
    if (group.reason.compare(0, kFolderWord.size(), kFolderWord) == 0)
        group.reason = "its folder " + group.reason.substr(kFolderWord.size());
    outcomes.push_back(group);
    outcomes.insert(outcomes.end(), links.begin(), links.end());
}
