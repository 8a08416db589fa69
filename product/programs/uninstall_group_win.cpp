// A small DDE client of its own: one initiate, one command, one terminate.
// Unlike the installer it waits for Program Manager a bounded time only, so
// a server that never answers costs seconds, not the uninstallation.
#include "uninstall_group_win.h"

#include <windows.h>

#include <dde.h>

#include "install/path_text.h"
#include "uninstall_removal_win.h"

namespace {

const char kDdeService[] = "PROGMAN";
const char kClientClass[] = "VornuninDdeClient";
const DWORD kInitiateWaitMs = 3000;
const DWORD kReplyWaitMs = 10000;
const DWORD kTerminateWaitMs = 1000;
const WORD kDdeAckFlag = 0x8000; // fAck in a WM_DDE_ACK status word

HWND g_server = nullptr; // the window that acknowledged the latest initiate

LRESULT CALLBACK DdeClientProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DDE_ACK && g_server == nullptr) {
        // The acknowledgement of the initiate carries two atoms of its own.
        g_server = reinterpret_cast<HWND>(wParam);
        GlobalDeleteAtom(LOWORD(lParam));
        GlobalDeleteAtom(HIWORD(lParam));
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// Takes DDE messages from the given server until one of kind `wanted`
// arrives or the time runs out; others are dispatched.
bool WaitForDdeMessage(HWND server, UINT wanted, DWORD timeoutMs, MSG& found) {
    const DWORD start = GetTickCount();
    for (;;) {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, WM_DDE_FIRST, WM_DDE_LAST, PM_REMOVE)) {
            if (msg.message == wanted && reinterpret_cast<HWND>(msg.wParam) == server) {
                found = msg;
                return true;
            }
            DispatchMessageA(&msg);
        }
        const DWORD spent = GetTickCount() - start;
        if (spent >= timeoutMs) return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, timeoutMs - spent, QS_POSTMESSAGE);
    }
}

HWND FindDdeServer(HWND client) {
    const ATOM application = GlobalAddAtomA(kDdeService);
    const ATOM topic = GlobalAddAtomA(kDdeService);
    g_server = nullptr;
    DWORD_PTR ignored = 0;
    SendMessageTimeoutA(HWND_BROADCAST, WM_DDE_INITIATE, reinterpret_cast<WPARAM>(client),
                        MAKELPARAM(application, topic), SMTO_ABORTIFHUNG, kInitiateWaitMs,
                        &ignored);
    GlobalDeleteAtom(application);
    GlobalDeleteAtom(topic);
    return g_server;
}

// True when the server acknowledged the command positively.
bool ExecuteDdeCommand(HWND client, HWND server, const std::string& command) {
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, command.size() + 1);
    if (memory == nullptr) return false;
    char* text = static_cast<char*>(GlobalLock(memory));
    if (text == nullptr) {
        GlobalFree(memory);
        return false;
    }
    lstrcpyA(text, command.c_str());
    GlobalUnlock(memory);
    if (!PostMessageA(server, WM_DDE_EXECUTE, reinterpret_cast<WPARAM>(client),
                      reinterpret_cast<LPARAM>(memory))) {
        GlobalFree(memory);
        return false;
    }
    MSG reply;
    if (!WaitForDdeMessage(server, WM_DDE_ACK, kReplyWaitMs, reply))
        return false; // memory is the server's now
    UINT_PTR status = 0, returned = 0;
    UnpackDDElParam(WM_DDE_ACK, reply.lParam, &status, &returned);
    FreeDDElParam(WM_DDE_ACK, reply.lParam);
    GlobalFree(reinterpret_cast<HGLOBAL>(returned));
    return (status & kDdeAckFlag) != 0;
}

void EndConversation(HWND client, HWND server) {
    if (!PostMessageA(server, WM_DDE_TERMINATE, reinterpret_cast<WPARAM>(client), 0)) return;
    MSG reply;
    WaitForDdeMessage(server, WM_DDE_TERMINATE, kTerminateWaitMs, reply);
}

bool DeleteGroupThroughDde(const std::string& groupName) {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = DdeClientProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = kClientClass;
    RegisterClassA(&wc);
    HWND client = CreateWindowExA(0, kClientClass, "", 0, 0, 0, 0, 0, nullptr, nullptr,
                                  wc.hInstance, nullptr);
    if (client == nullptr) return false;
    bool done = false;
    if (HWND server = FindDdeServer(client)) {
        done = ExecuteDdeCommand(client, server, "[deletegroup(" + groupName + ")]");
        EndConversation(client, server);
    }
    DestroyWindow(client);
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
