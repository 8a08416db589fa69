// A Program Manager of our own for the DDE tests: a hidden window that
// answers DDE initiates for "PROGMAN" and acknowledges the commands, and
// writes what it saw to a log, one line per event, "<name>: <event>":
//   started | initiate acknowledged | initiate ignored |
//   <command text> enabled=<0|1> (whether its window was enabled) |
//   terminate (the client ended the conversation) | terminate answered
//
//   progman.exe [--name NAME] [--log FILE] [--ignore N|all] [--reply-delay MS]
//               [--lifetime MS] [--ack-atom NAME] [--terminate-after-ack 1]
//               [--ack-status WORD|never]
// --ack-atom names the atoms of its initiate acknowledgement (PROGMAN unless
// given), so that a test can see whether the client deleted them.
// --terminate-after-ack ends the conversation from the server's side right
// after acknowledging the initiate, as a server that goes away does.
// --ack-status is the status word of every command's acknowledgement (0x8000,
// fAck, unless given); "never" acknowledges no command, as a server stuck in its work.
// Without arguments the options come from the environment variable
// TSR_PROGMAN_OPTIONS, so that a program that starts "PROGMAN" by name
// starts a server the test has set up. It ends on WM_CLOSE or after its
// lifetime (30 s unless given), so a test that fails never leaves it behind.
#include <windows.h>

#include <dde.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

const char kServerClass[] = "TsrTestDdeServer";
const char kProgramManager[] = "PROGMAN";
const UINT_PTR kLifetimeTimer = 1;

struct Options {
    std::string name = "progman";
    std::string log;
    int ignoredInitiates = 0; // -1: all
    DWORD replyDelayMs = 0;
    UINT lifetimeMs = 30000;
    std::string ackAtom = "PROGMAN";
    bool terminateAfterAck = false;
    bool acknowledgeCommands = true;
    WORD ackStatus = 0x8000; // fAck
};
bool g_terminateSent = false;
Options g_options;

void Log(const std::string& event) {
    if (g_options.log.empty()) return;
    HANDLE file = CreateFileA(g_options.log.c_str(), FILE_APPEND_DATA,
                              FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    const std::string line = g_options.name + ": " + event + "\r\n";
    DWORD written = 0;
    WriteFile(file, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
    CloseHandle(file);
}

std::vector<std::string> SplitWords(const std::string& text) {
    std::vector<std::string> words;
    size_t at = 0;
    while (at < text.size()) {
        const size_t start = text.find_first_not_of(' ', at);
        if (start == std::string::npos) break;
        const size_t end = text.find(' ', start);
        words.push_back(text.substr(start, end - start));
        at = end == std::string::npos ? text.size() : end;
    }
    return words;
}

void ParseOptions(const std::vector<std::string>& words) {
    for (size_t i = 0; i + 1 < words.size(); i += 2) {
        const std::string& key = words[i];
        const std::string& value = words[i + 1];
        if (key == "--name") g_options.name = value;
        if (key == "--log") g_options.log = value;
        if (key == "--ignore")
            g_options.ignoredInitiates = value == "all" ? -1 : atoi(value.c_str());
        if (key == "--reply-delay")
            g_options.replyDelayMs = static_cast<DWORD>(atoi(value.c_str()));
        if (key == "--lifetime") g_options.lifetimeMs = static_cast<UINT>(atoi(value.c_str()));
        if (key == "--ack-atom") g_options.ackAtom = value;
        if (key == "--terminate-after-ack") g_options.terminateAfterAck = value == "1";
        if (key == "--ack-status") {
            g_options.acknowledgeCommands = value != "never";
            g_options.ackStatus = static_cast<WORD>(strtoul(value.c_str(), nullptr, 0));
        }
    }
}

bool IsProgramManagerAtom(ATOM atom) {
    char name[64] = "";
    GlobalGetAtomNameA(atom, name, sizeof name);
    return lstrcmpiA(name, kProgramManager) == 0;
}

void OnInitiate(HWND window, HWND client, LPARAM lParam) {
    if (!IsProgramManagerAtom(LOWORD(lParam)) || !IsProgramManagerAtom(HIWORD(lParam))) return;
    if (g_options.ignoredInitiates != 0) {
        if (g_options.ignoredInitiates > 0) --g_options.ignoredInitiates;
        Log("initiate ignored");
        return;
    }
    Log("initiate acknowledged");
    // The acknowledgement's atoms are new ones; the client deletes them.
    SendMessageA(client, WM_DDE_ACK, reinterpret_cast<WPARAM>(window),
                 MAKELPARAM(GlobalAddAtomA(g_options.ackAtom.c_str()),
                            GlobalAddAtomA(g_options.ackAtom.c_str())));
    if (g_options.terminateAfterAck) {
        g_terminateSent = true;
        PostMessageA(client, WM_DDE_TERMINATE, reinterpret_cast<WPARAM>(window), 0);
    }
}

void OnExecute(HWND window, HWND client, LPARAM lParam) {
    HGLOBAL commands = reinterpret_cast<HGLOBAL>(lParam);
    std::string text = "(unreadable command)";
    if (const char* locked = static_cast<const char*>(GlobalLock(commands))) {
        text = locked;
        GlobalUnlock(commands);
    }
    Log(text + " enabled=" + (IsWindowEnabled(window) ? "1" : "0"));
    if (!g_options.acknowledgeCommands) return;
    if (g_options.replyDelayMs > 0) Sleep(g_options.replyDelayMs);
    const LPARAM reply =
        PackDDElParam(WM_DDE_ACK, g_options.ackStatus, reinterpret_cast<UINT_PTR>(commands));
    if (!PostMessageA(client, WM_DDE_ACK, reinterpret_cast<WPARAM>(window), reply))
        FreeDDElParam(WM_DDE_ACK, reply);
}

void OnTerminate(HWND window, HWND client) {
    if (g_terminateSent) {
        g_terminateSent = false;
        Log("terminate answered");
        return;
    }
    Log("terminate");
    PostMessageA(client, WM_DDE_TERMINATE, reinterpret_cast<WPARAM>(window), 0);
}

LRESULT CALLBACK ServerWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_DDE_INITIATE: OnInitiate(window, reinterpret_cast<HWND>(wParam), lParam); return 0;
    case WM_DDE_EXECUTE: OnExecute(window, reinterpret_cast<HWND>(wParam), lParam); return 0;
    case WM_DDE_TERMINATE: OnTerminate(window, reinterpret_cast<HWND>(wParam)); return 0;
    case WM_TIMER:
    case WM_CLOSE: DestroyWindow(window); return 0;
    case WM_DESTROY: PostQuitMessage(0); return 0;
    default: return DefWindowProcA(window, message, wParam, lParam);
    }
}

} // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR arguments, int) {
    std::string options = arguments != nullptr ? arguments : "";
    if (options.find_first_not_of(' ') == std::string::npos) {
        const char* fromEnvironment = getenv("TSR_PROGMAN_OPTIONS");
        options = fromEnvironment != nullptr ? fromEnvironment : "";
    }
    ParseOptions(SplitWords(options));

    WNDCLASSA wc = {};
    wc.lpfnWndProc = ServerWindowProc;
    wc.hInstance = instance;
    wc.lpszClassName = kServerClass;
    if (!RegisterClassA(&wc)) return 1;
    HWND window = CreateWindowExA(0, kServerClass, g_options.name.c_str(), WS_OVERLAPPED, 0, 0, 100,
                                  100, nullptr, nullptr, instance, nullptr);
    if (window == nullptr) return 1;
    SetTimer(window, kLifetimeTimer, g_options.lifetimeMs, nullptr);
    Log("started");

    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return 0;
}
