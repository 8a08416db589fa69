// The initiate is a broadcast whose acknowledgements arrive as nested sends;
// each command is posted and its reply fetched by a message loop filtered to
// the DDE range, so no other message of the thread is handled while the
// client waits. Nothing here may depend on the installer: the uninstaller
// links this file on its own.
//
// The window and the conversation are ANSI on purpose: Program Manager's
// commands are text of the ANSI code page, and Windows hands them on to a
// Unicode server converted.
#include "install/dde_client_win.h"

#include <dde.h>

#include <algorithm>
#include <cstring>

namespace {

const char kDdeClass[] = "ddeClass";
// How often a wait looks whether the server's window still exists.
const DWORD kServerCheckMs = 250;
const UINT_PTR kAckFlag = 0x8000; // fAck in a WM_DDE_ACK status word

struct DdeClient {
    HWND window = nullptr;
    bool initiating = false;
    HWND answeringServer = nullptr; // acknowledged the latest initiate
    HWND ackSender = nullptr;       // sent the latest command acknowledgement
    UINT_PTR ackStatus = 0;         // that acknowledgement's status word
    HWND terminatingWith = nullptr; // got our terminate and has not answered yet
};
DdeClient g_client;

void OnDdeAck(HWND sender, LPARAM lParam) {
    if (g_client.initiating) {
        // Every server that answers wins over the one before it; the atoms
        // it made for its acknowledgement are ours to delete.
        g_client.answeringServer = sender;
        GlobalDeleteAtom(LOWORD(lParam));
        GlobalDeleteAtom(HIWORD(lParam));
        return;
    }
    // A command's acknowledgement: its packed lParam is the receiver's to
    // release. An initiate's late answer carries atoms, not a packed pair,
    // and says nothing about a command.
    UINT_PTR status = 0, commands = 0;
    if (UnpackDDElParam(WM_DDE_ACK, lParam, &status, &commands)) {
        g_client.ackSender = sender;
        g_client.ackStatus = status;
    }
    FreeDDElParam(WM_DDE_ACK, lParam);
}

void OnDdeTerminate(HWND window, HWND sender) {
    // The answer to our own terminate is not answered again, or the two
    // sides would go on answering each other.
    const bool answersOurs =
        g_client.terminatingWith != nullptr && sender == g_client.terminatingWith;
    if (!answersOurs) PostMessageA(sender, WM_DDE_TERMINATE, reinterpret_cast<WPARAM>(window), 0);
    if (sender == g_client.answeringServer) g_client.answeringServer = nullptr;
}

LRESULT CALLBACK DdeWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_DDE_ACK: OnDdeAck(reinterpret_cast<HWND>(wParam), lParam); return 0;
    case WM_DDE_TERMINATE: OnDdeTerminate(window, reinterpret_cast<HWND>(wParam)); return 0;
    default: return DefWindowProcA(window, message, wParam, lParam);
    }
}

HWND DdeInitiate(ATOM application, ATOM topic, DWORD limitMs) {
    g_client.answeringServer = nullptr;
    g_client.terminatingWith = nullptr;
    g_client.initiating = true;
    const WPARAM client = reinterpret_cast<WPARAM>(g_client.window);
    const LPARAM names = MAKELPARAM(application, topic);
    if (limitMs == 0) {
        SendMessageA(HWND_BROADCAST, WM_DDE_INITIATE, client, names);
    } else {
        // A window that does not take its messages costs the limit at most.
        DWORD_PTR ignored = 0;
        SendMessageTimeoutA(HWND_BROADCAST, WM_DDE_INITIATE, client, names, SMTO_ABORTIFHUNG,
                            limitMs, &ignored);
    }
    g_client.initiating = false;
    return g_client.answeringServer;
}

using AnswerTest = bool (*)(HWND server, const MSG& message);

bool IsReplyFrom(HWND server, const MSG& message) {
    return reinterpret_cast<HWND>(message.wParam) == server &&
           (message.message == WM_DDE_ACK || message.message == WM_DDE_DATA);
}

bool IsTerminateFrom(HWND server, const MSG& message) {
    return reinterpret_cast<HWND>(message.wParam) == server && message.message == WM_DDE_TERMINATE;
}

enum class WaitEnd { Answered, Ended, TimedOut };

// Handles DDE messages until the server's answer has been dispatched. The
// limit 0 waits as long as the server's window exists; one whose window is
// gone can never answer.
WaitEnd WaitForDdeReply(HWND server, AnswerTest isAnswer, DWORD limitMs) {
    const DWORD start = GetTickCount();
    for (;;) {
        MSG message;
        while (PeekMessageA(&message, nullptr, WM_DDE_FIRST, WM_DDE_EXECUTE, PM_REMOVE)) {
            if (message.message == WM_QUIT) {
                // Left for the program's own loop, so that a shell window
                // closed during the group step still ends the program.
                PostQuitMessage(static_cast<int>(message.wParam));
                return WaitEnd::Ended;
            }
            TranslateMessage(&message);
            DispatchMessageA(&message);
            if (isAnswer(server, message)) return WaitEnd::Answered;
        }
        if (!IsWindow(server)) return WaitEnd::Ended;
        DWORD waitMs = kServerCheckMs;
        if (limitMs != 0) {
            const DWORD spent = GetTickCount() - start;
            if (spent >= limitMs) return WaitEnd::TimedOut;
            waitMs = std::min(waitMs, limitMs - spent);
        }
        MsgWaitForMultipleObjects(0, nullptr, FALSE, waitMs, QS_POSTMESSAGE | QS_SENDMESSAGE);
    }
}

} // namespace

HWND CreateDdeClientWindow(HINSTANCE instance, bool registerClass) {
    if (registerClass) {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = DdeWindowProc;
        wc.hInstance = instance;
        wc.lpszClassName = kDdeClass;
        if (!RegisterClassA(&wc)) return nullptr;
    }
    g_client.window =
        CreateWindowExA(0, kDdeClass, "", 0, 0, 0, 0, 0, nullptr, nullptr, instance, nullptr);
    return g_client.window;
}

HWND ConnectToDdeServer(const char* application, const char* topic, bool startServerWhenSilent,
                        const DdeWaitPolicy& policy) {
    const ATOM applicationAtom = GlobalAddAtomA(application);
    const ATOM topicAtom = GlobalAddAtomA(topic);
    HWND server = DdeInitiate(applicationAtom, topicAtom, policy.initiateLimitMs);
    // WinExec returns only when the started program waits for input, so the
    // second initiate needs no delay before it.
    if (server == nullptr && startServerWhenSilent && WinExec(application, SW_SHOWNORMAL) != 0)
        server = DdeInitiate(applicationAtom, topicAtom, policy.initiateLimitMs);
    GlobalDeleteAtom(applicationAtom);
    GlobalDeleteAtom(topicAtom);
    return server;
}

bool DdeExecute(HWND server, const std::string& command, const DdeWaitPolicy& policy) {
    HGLOBAL memory = GlobalAlloc(GMEM_DDESHARE | GMEM_MOVEABLE, command.size() + 1);
    if (memory == nullptr) return false;
    char* text = static_cast<char*>(GlobalLock(memory));
    if (text == nullptr) {
        GlobalFree(memory);
        return false;
    }
    memcpy(text, command.c_str(), command.size() + 1);
    GlobalUnlock(memory);
    g_client.ackSender = nullptr;
    // A command that could not be posted has no reply to wait for.
    if (!PostMessageA(server, WM_DDE_EXECUTE, reinterpret_cast<WPARAM>(g_client.window),
                      reinterpret_cast<LPARAM>(memory))) {
        GlobalFree(memory);
        return false;
    }
    // A server that is only slow may still read the command after we stop
    // waiting: until it acknowledges, the memory is in its hands, so it is
    // left to the end of the process rather than freed under the reader.
    if (WaitForDdeReply(server, IsReplyFrom, policy.replyLimitMs) == WaitEnd::TimedOut)
        return false;
    GlobalFree(memory);
    return g_client.ackSender == server && (g_client.ackStatus & kAckFlag) != 0;
}

void DdeTerminate(HWND server, const DdeWaitPolicy& policy) {
    if (server == g_client.answeringServer) g_client.answeringServer = nullptr;
    if (!PostMessageA(server, WM_DDE_TERMINATE, reinterpret_cast<WPARAM>(g_client.window), 0))
        return;
    g_client.terminatingWith = server;
    // After a time-out the server stays marked, so that its late answer is
    // not answered either.
    if (WaitForDdeReply(server, IsTerminateFrom, policy.terminateLimitMs) != WaitEnd::TimedOut)
        g_client.terminatingWith = nullptr;
}

void ForgetDdeServer() { g_client.answeringServer = nullptr; }
