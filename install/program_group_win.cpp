// The Program Manager group, spoken as a DDE client with the raw WM_DDE_*
// messages from a hidden window of our own. The initiate is a broadcast whose
// acknowledgements arrive as nested sends; each command is posted and its
// acknowledgement fetched by a message loop filtered to the DDE range, so no
// other message of the wizard is handled while the group is built.
#include "install/program_group.h"

#include <dde.h>

#include <string>
#include <vector>

#include "config/path_macros_win.h"
#include "install/group_commands.h"
#include "install/install_record.h"
#include "install/record_file.h"

namespace {

const char kDdeClass[] = "ddeClass";
const char kProgramManager[] = "PROGMAN"; // the application and the topic
const int kItemIconIndex = 0;
// How often the reply loop looks whether the server's window still exists.
const DWORD kServerCheckMs = 250;

struct DdeConversation {
    HWND ddeWindow = nullptr;
    bool initiating = false;
    HWND answeringServer = nullptr;    // acknowledged the latest initiate
    HWND conversationServer = nullptr; // receives the current group's commands
    bool conversationOpen = false;
    std::string groupName;
};
DdeConversation g_dde;

void OnDdeAck(HWND sender, LPARAM lParam) {
    if (g_dde.initiating) {
        // Every server that answers wins over the one before it; the atoms
        // it made for its acknowledgement are ours to delete.
        g_dde.answeringServer = sender;
        GlobalDeleteAtom(LOWORD(lParam));
        GlobalDeleteAtom(HIWORD(lParam));
        return;
    }
    // A command's acknowledgement: nothing in it is used, but its packed
    // lParam is the receiver's to release.
    FreeDDElParam(WM_DDE_ACK, lParam);
}

void OnDdeTerminate(HWND window, HWND sender) {
    PostMessageA(sender, WM_DDE_TERMINATE, reinterpret_cast<WPARAM>(window), 0);
    if (sender == g_dde.answeringServer) g_dde.answeringServer = nullptr;
}

LRESULT CALLBACK DdeWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_DDE_ACK: OnDdeAck(reinterpret_cast<HWND>(wParam), lParam); return 0;
    case WM_DDE_TERMINATE: OnDdeTerminate(window, reinterpret_cast<HWND>(wParam)); return 0;
    default: return DefWindowProcA(window, message, wParam, lParam);
    }
}

HWND DdeInitiate(ATOM application, ATOM topic) {
    g_dde.answeringServer = nullptr;
    g_dde.initiating = true;
    SendMessageA(HWND_BROADCAST, WM_DDE_INITIATE, reinterpret_cast<WPARAM>(g_dde.ddeWindow),
                 MAKELPARAM(application, topic));
    g_dde.initiating = false;
    return g_dde.answeringServer;
}

HWND ConnectToServer(const char* application, const char* topic) {
    const ATOM applicationAtom = GlobalAddAtomA(application);
    const ATOM topicAtom = GlobalAddAtomA(topic);
    HWND server = DdeInitiate(applicationAtom, topicAtom);
    // Nobody answered: start the server once and ask once more. WinExec
    // returns only when the started program waits for input.
    if (server == nullptr && WinExec(application, SW_SHOWNORMAL) != 0)
        server = DdeInitiate(applicationAtom, topicAtom);
    GlobalDeleteAtom(applicationAtom);
    GlobalDeleteAtom(topicAtom);
    return server;
}

bool IsReplyFrom(HWND server, const MSG& message) {
    return reinterpret_cast<HWND>(message.wParam) == server &&
           (message.message == WM_DDE_ACK || message.message == WM_DDE_DATA);
}

// Handles DDE messages until the server acknowledges (or sends data). There
// is no time-out for a live server; one whose window is gone can never reply.
void WaitForDdeReply(HWND server) {
    for (;;) {
        MSG message;
        while (PeekMessageA(&message, nullptr, WM_DDE_FIRST, WM_DDE_EXECUTE, PM_REMOVE)) {
            if (message.message == WM_QUIT) return;
            TranslateMessage(&message);
            DispatchMessageA(&message);
            if (IsReplyFrom(server, message)) return;
        }
        if (!IsWindow(server)) return;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, kServerCheckMs,
                                  QS_POSTMESSAGE | QS_SENDMESSAGE);
    }
}

void DdeExecute(HWND server, const std::string& command) {
    HGLOBAL memory = GlobalAlloc(GMEM_DDESHARE | GMEM_MOVEABLE, command.size() + 1);
    if (memory == nullptr) return;
    char* text = static_cast<char*>(GlobalLock(memory));
    if (text == nullptr) {
        GlobalFree(memory);
        return;
    }
    memcpy(text, command.c_str(), command.size() + 1);
    GlobalUnlock(memory);
    // A command that could not be posted has no reply to wait for.
    if (PostMessageA(server, WM_DDE_EXECUTE, reinterpret_cast<WPARAM>(g_dde.ddeWindow),
                     reinterpret_cast<LPARAM>(memory)))
        WaitForDdeReply(server);
    GlobalFree(memory);
}

HWND OpenProgramGroup(const std::string& groupName) {
    if (g_dde.conversationServer == nullptr) {
        g_dde.conversationServer = ConnectToServer(kProgramManager, kProgramManager);
        if (g_dde.conversationServer == nullptr) return nullptr;
        // The user cannot work in Program Manager while the group is built.
        BringWindowToTop(g_dde.conversationServer);
        ShowWindow(g_dde.conversationServer, SW_RESTORE);
        EnableWindow(g_dde.conversationServer, FALSE);
    }
    DdeExecute(g_dde.conversationServer, DeleteGroupCommand(groupName));
    DdeExecute(g_dde.conversationServer, CreateGroupCommand(groupName));
    return g_dde.conversationServer;
}

// The 8.3 form of a path, or the path itself when it has none (it does not
// exist, or the short form would not fit).
std::string ShortPathOf(const std::string& path) {
    char shortPath[MAX_PATH];
    const DWORD length = GetShortPathNameA(path.c_str(), shortPath, MAX_PATH);
    return length == 0 || length >= MAX_PATH ? path : std::string(shortPath, length);
}

void AddGroupItem(const std::string& description, const std::string& itemPath,
                  const std::string& iconPath) {
    DdeExecute(g_dde.conversationServer, AddItemCommand(ShortPathOf(itemPath), description,
                                                        ShortPathOf(iconPath), kItemIconIndex));
}

void CloseProgramManager() {
    EnableWindow(g_dde.conversationServer, TRUE);
    DdeExecute(g_dde.conversationServer, kExitProgramManagerCommand);
    g_dde.conversationServer = nullptr;
    g_dde.answeringServer = nullptr;
}

struct TitleSearch {
    const char* title;
    HWND found;
};

BOOL CALLBACK MatchTitle(HWND window, LPARAM search) {
    TitleSearch& s = *reinterpret_cast<TitleSearch*>(search);
    char caption[MAX_PATH] = "";
    GetWindowTextA(window, caption, MAX_PATH);
    if (lstrcmpiA(caption, s.title) != 0) return TRUE;
    s.found = window;
    return FALSE;
}

HWND FindTopWindowByTitle(const char* title) {
    TitleSearch search = {title, nullptr};
    EnumWindows(MatchTitle, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

void FinishProgramGroup() {
    if (g_dde.conversationOpen) {
        CloseProgramManager();
        g_dde.conversationOpen = false;
    }
    // An empty name would match the first untitled window of any program.
    if (g_dde.groupName.empty()) return;
    HWND groupWindow = FindTopWindowByTitle(g_dde.groupName.c_str());
    if (groupWindow == nullptr) return;
    const GroupWindowPlace place =
        GroupWindowPlacement(GetSystemMetrics(SM_CXICONSPACING), GetSystemMetrics(SM_CYSCREEN));
    MoveWindow(groupWindow, place.x, place.y, place.width, place.height, TRUE);
}

} // namespace

HWND CreateDdeWindow(HINSTANCE instance, HINSTANCE previousInstance) {
    if (previousInstance == nullptr) {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = DdeWindowProc;
        wc.hInstance = instance;
        wc.lpszClassName = kDdeClass;
        if (!RegisterClassA(&wc)) return nullptr;
    }
    g_dde.ddeWindow =
        CreateWindowExA(0, kDdeClass, "", 0, 0, 0, 0, 0, nullptr, nullptr, instance, nullptr);
    return g_dde.ddeWindow;
}

int CreateProgramGroup(HWND dialog, const char* groupName, const char* itemList) {
    const std::string name = groupName != nullptr ? groupName : "";
    HWND server = OpenProgramGroup(name);
    if (server != nullptr) g_dde.conversationOpen = true;
    g_dde.groupName = name;
    // Recorded whether or not a server answered.
    AppendRecordLinesTo(GetRecordPath(dialog), {GroupRecordLine(name)});
    if (server == nullptr) return 0;

    for (const GroupItemEntry& item : ParseGroupItemList(itemList)) {
        const std::string path = ExpandedText(dialog, item.path.c_str());
        const std::string description = ExpandedText(dialog, item.description.c_str());
        const std::string icon = ExpandedText(dialog, item.icon.c_str());
        AddGroupItem(description, path, icon.empty() ? path : icon);
    }
    FinishProgramGroup();
    return 1;
}
