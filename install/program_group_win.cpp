// The Program Manager group, built over the DDE client with the unbounded
// waits: no other message of the wizard is handled while the group is built,
// and a server that never replies holds the installation up.
#include "install/program_group_win.h"

#include <string>
#include <vector>

#include "config/path_macros_win.h"
#include "install/dde_client_win.h"
#include "install/group_commands.h"
#include "install/install_record_win.h"
#include "install/progress_list_win.h"
#include "install/status_lines.h"
#include "install/wide_text_win.h"

namespace {

const char kProgramManager[] = "PROGMAN"; // the application and the topic
const int kItemIconIndex = 0;
const bool kStartProgramManagerWhenSilent = true;

struct GroupConversation {
    HWND conversationServer = nullptr; // receives the current group's commands
    bool conversationOpen = false;
    std::string groupName;
};
GroupConversation g_group;

// The results of the single commands are not used: a rejected command does
// not stop the group. A command that the ANSI code page cannot carry is not
// sent: Program Manager would get question marks for a name.
bool SendGroupCommand(const std::string& command) {
    SystemCodePage codePage;
    std::string ansi;
    if (!codePage.FromUtf8(command, ansi)) return false;
    DdeExecute(g_group.conversationServer, ansi, kDdeWaitUnbounded);
    return true;
}

HWND OpenProgramGroup(const std::string& groupName) {
    if (g_group.conversationServer == nullptr) {
        g_group.conversationServer = ConnectToDdeServer(
            kProgramManager, kProgramManager, kStartProgramManagerWhenSilent, kDdeWaitUnbounded);
        if (g_group.conversationServer == nullptr) return nullptr;
        // The user cannot work in Program Manager while the group is built.
        BringWindowToTop(g_group.conversationServer);
        ShowWindow(g_group.conversationServer, SW_RESTORE);
        EnableWindow(g_group.conversationServer, FALSE);
    }
    SendGroupCommand(DeleteGroupCommand(groupName));
    SendGroupCommand(CreateGroupCommand(groupName));
    return g_group.conversationServer;
}

// The 8.3 form of a path, or the path itself when it has none (it does not
// exist, or the short form would not fit).
std::string ShortPathOf(const std::string& path) {
    wchar_t shortPath[MAX_PATH];
    const DWORD length = GetShortPathNameW(Wide(path).c_str(), shortPath, MAX_PATH);
    return length == 0 || length >= MAX_PATH ? path : Utf8(std::wstring(shortPath, length));
}

bool AddGroupItem(const std::string& description, const std::string& itemPath,
                  const std::string& iconPath) {
    return SendGroupCommand(
        AddItemCommand(ShortPathOf(itemPath), description, ShortPathOf(iconPath), kItemIconIndex));
}

void CloseProgramManager() {
    EnableWindow(g_group.conversationServer, TRUE);
    SendGroupCommand(kExitProgramManagerCommand);
    // Told to exit, the server ends the conversation itself: we post no
    // terminate of our own.
    g_group.conversationServer = nullptr;
    ForgetDdeServer();
}

struct TitleSearch {
    std::wstring title;
    HWND found;
};

BOOL CALLBACK MatchTitle(HWND window, LPARAM search) {
    TitleSearch& s = *reinterpret_cast<TitleSearch*>(search);
    wchar_t caption[MAX_PATH] = L"";
    GetWindowTextW(window, caption, MAX_PATH);
    if (lstrcmpiW(caption, s.title.c_str()) != 0) return TRUE;
    s.found = window;
    return FALSE;
}

HWND FindTopWindowByTitle(const std::string& title) {
    TitleSearch search = {Wide(title), nullptr};
    EnumWindows(MatchTitle, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

void FinishProgramGroup() {
    if (g_group.conversationOpen) {
        CloseProgramManager();
        g_group.conversationOpen = false;
    }
    // An empty name would match the first untitled window of any program.
    if (g_group.groupName.empty()) return;
    HWND groupWindow = FindTopWindowByTitle(g_group.groupName);
    if (groupWindow == nullptr) return;
    const GroupWindowPlace place =
        GroupWindowPlacement(GetSystemMetrics(SM_CXICONSPACING), GetSystemMetrics(SM_CYSCREEN));
    MoveWindow(groupWindow, place.x, place.y, place.width, place.height, TRUE);
}

} // namespace

HWND CreateDdeWindow(HINSTANCE instance, HINSTANCE previousInstance) {
    return CreateDdeClientWindow(instance, previousInstance == nullptr);
}

int CreateProgramGroup(HWND dialog, const char* groupName, const char* itemList) {
    const std::string name = groupName != nullptr ? groupName : "";
    HWND server = OpenProgramGroup(name);
    if (server != nullptr) g_group.conversationOpen = true;
    g_group.groupName = name;
    // Recorded whether or not a server answered.
    AppendRecordLines(dialog, {GroupRecordLine(name)});
    if (server == nullptr) return 0;

    for (const GroupItemEntry& item : ParseGroupItemList(itemList)) {
        const std::string path = ExpandedText(dialog, item.path.c_str());
        const std::string description = ExpandedText(dialog, item.description.c_str());
        const std::string icon = ExpandedText(dialog, item.icon.c_str());
        if (!AddGroupItem(description, path, icon.empty() ? path : icon)) {
            AddProgressLine(dialog, FormatText(kGroupItemLeftOutText, description.c_str()).c_str());
            FlushProgressList(); // the next item's wait for the server has no end set
        }
    }
    FinishProgramGroup();
    return 1;
}
