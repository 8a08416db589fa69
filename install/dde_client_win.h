// A DDE client spoken with the raw WM_DDE_* messages from one hidden window
// of the process, for the installer and the uninstaller alike. Only the waits
// differ between them, so they are a parameter of every call that waits.
#pragma once
#include <windows.h>

#include <string>

struct DdeWaitPolicy {
    DWORD initiateLimitMs;  // 0: SendMessage, waiting for every window without limit
    DWORD replyLimitMs;     // 0: no limit while the server's window exists
    DWORD terminateLimitMs; // likewise, for the answer to our terminate
};

// The installer's: a server that never replies holds the installation up.
inline constexpr DdeWaitPolicy kDdeWaitUnbounded = {0, 0, 0};
// The uninstaller's: a silent or hung server costs seconds, not the run.
inline constexpr DdeWaitPolicy kDdeWaitBounded = {3000, 10000, 1000};

// The hidden client window, class "ddeClass" (registered only when asked),
// which every later call speaks from; none when registration or creation fails.
HWND CreateDdeClientWindow(HINSTANCE instance, bool registerClass);

// The window that acknowledged the initiate last, or none. When nobody
// answers, startServerWhenSilent runs the application by name once and asks
// once more.
HWND ConnectToDdeServer(const char* application, const char* topic, bool startServerWhenSilent,
                        const DdeWaitPolicy& policy);

// Posts one WM_DDE_EXECUTE and waits for its reply; true when the server
// acknowledged the command positively (fAck). The command is text of the
// ANSI code page.
bool DdeExecute(HWND server, const std::string& command, const DdeWaitPolicy& policy);

// Ends the conversation from our side: posts WM_DDE_TERMINATE and waits for
// the server's answering one.
void DdeTerminate(HWND server, const DdeWaitPolicy& policy);

// For a conversation that ends without a terminate of ours (the server was
// told to exit): the server is no longer the one that answered.
void ForgetDdeServer();
