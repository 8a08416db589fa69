// The DDE client's waits against servers of our own: a command is true only
// when acknowledged positively; a bounded wait ends at its limit, an
// unbounded one when the server's window is gone; a bounded connect outwaits
// no window that takes no messages and starts nothing.
#include "install/dde_client_win.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>

#include "../win/install_test_support.h"
#include "test_servers.h"

using namespace install_test;
using namespace dde_test;

namespace {

const char kProgramManager[] = "PROGMAN";
const bool kStartNothing = false;
// Short enough for a test; the waits are measured against them.
const DdeWaitPolicy kShortWaits = {1000, 1000, 1000};
const DWORD kHungMs = 8000;

DWORD MsSince(DWORD start) { return GetTickCount() - start; }

// A top-level window whose thread takes no messages until the object ends,
// or for some seconds at most: a wait without limit fails, but ends.
class HungWindow {
  public:
    HungWindow() {
        HANDLE ready = CreateEventA(nullptr, TRUE, FALSE, nullptr);
        HDESK desktop = GetThreadDesktop(GetCurrentThreadId()); // the tests' own
        thread_ = std::thread([this, ready, desktop] {
            SetThreadDesktop(desktop);
            window_ = CreateWindowExA(0, "STATIC", "hung", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                      GetModuleHandleA(nullptr), nullptr);
            SetEvent(ready);
            WaitForSingleObject(release_, kHungMs);
            MSG message; // the messages sent meanwhile are answered now
            while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
                DispatchMessageA(&message);
            DestroyWindow(window_);
        });
        WaitForSingleObject(ready, 10000);
        CloseHandle(ready);
    }
    ~HungWindow() {
        SetEvent(release_);
        thread_.join();
        CloseHandle(release_);
    }
    HWND window() const { return window_; }

  private:
    HANDLE release_ = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    HWND window_ = nullptr;
    std::thread thread_;
};

class DdeClient : public ::testing::Test {
  protected:
    DdeClient() : folder_("tsr_client"), servers_(ShortPath(folder_.path) + "dde.log") {}
    void TearDown() override { servers_.EndAll(); }

    // Connects to the test server "pm", started with the given options.
    HWND ConnectToNewServer(const std::string& options, const DdeWaitPolicy& policy) {
        servers_.EndAll();
        servers_.ClearLog();
        servers_.Start("--name pm " + options);
        HWND server = ConnectToDdeServer(kProgramManager, kProgramManager, kStartNothing, policy);
        EXPECT_NE(server, nullptr);
        EXPECT_EQ(server, FindServer("pm"));
        return server;
    }

    ScratchFolder folder_;
    TestServers servers_;
};

TEST_F(DdeClient, AnExecuteIsTrueOnlyWhenTheServerAcknowledgesPositively) {
    struct Row {
        const char* status;
        const DdeWaitPolicy& policy;
        bool result;
    };
    const Row rows[] = {
        {"0x8000", kDdeWaitBounded, true},
        {"0x80FF", kDdeWaitBounded, true}, // the server's own return code beside fAck
        {"0x0000", kDdeWaitBounded, false},
        {"0x00FF", kDdeWaitBounded, false}, // a return code without fAck
        {"0x4000", kDdeWaitBounded, false}, // busy
        {"0x8000", kDdeWaitUnbounded, true},
        {"0x0000", kDdeWaitUnbounded, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.status) +
                     (&row.policy == &kDdeWaitBounded ? ", bounded" : ", unbounded"));
        HWND server = ConnectToNewServer(std::string("--ack-status ") + row.status, row.policy);
        EXPECT_EQ(DdeExecute(server, "[deletegroup(G)]", row.policy), row.result);
        DdeTerminate(server, row.policy);
        // The server logs every terminate it gets: one, unless the client
        // answered the server's answer. Once ended, it has logged them all.
        servers_.EndAll();
        EXPECT_EQ(servers_.Log(), (Lines{"pm: started", "pm: initiate acknowledged",
                                         "pm: [deletegroup(G)] enabled=1", "pm: terminate"}));
    }
}

TEST_F(DdeClient, AWaitForAnAcknowledgementEndsAtItsLimitOrWithTheServersWindow) {
    const DdeWaitPolicy longWaits = {10000, 10000, 10000};
    struct Row {
        const char* name;
        const char* options;
        const DdeWaitPolicy& policy;
        DWORD atLeastMs, belowMs;
        Lines log;
    };
    const Lines command = {"pm: started", "pm: initiate acknowledged",
                           "pm: [deletegroup(G)] enabled=1"};
    Lines terminated = command;
    terminated.push_back("pm: terminate");
    const Row rows[] = {
        // Still there after its silence: the conversation can be ended.
        {"silent, the limit ends the wait", "--ack-status never", kShortWaits, 900, 2500,
         terminated},
        {"gone before the limit", "--ack-status never --lifetime 2000", longWaits, 500, 5000,
         command},
        {"gone, no limit", "--ack-status never --lifetime 2000", kDdeWaitUnbounded, 500, 5000,
         command},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        HWND server = ConnectToNewServer(row.options, row.policy);
        const DWORD start = GetTickCount();
        EXPECT_FALSE(DdeExecute(server, "[deletegroup(G)]", row.policy));
        const DWORD spent = MsSince(start);
        EXPECT_GE(spent, row.atLeastMs);
        EXPECT_LT(spent, row.belowMs);
        DdeTerminate(server, row.policy);
        servers_.EndAll();
        EXPECT_EQ(servers_.Log(), row.log);
    }
}

TEST_F(DdeClient, AQuitRequestedDuringAWaitEndsTheWaitAndStaysForTheProgram) {
    const DdeWaitPolicy longWaits = {10000, 10000, 10000};
    HWND server = ConnectToNewServer("--ack-status never", longWaits);
    PostQuitMessage(5); // the shell window closed while the group is made
    const DWORD start = GetTickCount();
    EXPECT_FALSE(DdeExecute(server, "[deletegroup(G)]", longWaits));
    EXPECT_LT(MsSince(start), 5000u);
    MSG message;
    ASSERT_TRUE(PeekMessageA(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(message.wParam, 5u);
    DdeTerminate(server, kShortWaits);
}

TEST_F(DdeClient, ABoundedConnectStartsNothingAndOutwaitsNoWindowThatTakesNoMessages) {
    servers_.PrepareStartByName("--name pm"); // what a start by name would bring
    struct Row {
        const char* name;
        bool hungWindow;
        DWORD atLeastMs, belowMs;
    };
    const Row rows[] = {
        {"nobody answers", false, 0, 1000},
        // The limit holds for each window, and its thread has two under Wine
        // (the window and the thread's input method window).
        {"a window takes no messages", true, kShortWaits.initiateLimitMs - 100,
         3 * kShortWaits.initiateLimitMs},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::unique_ptr<HungWindow> hung(row.hungWindow ? new HungWindow : nullptr);
        if (hung) {
            ASSERT_NE(hung->window(), nullptr);
        }
        const DWORD start = GetTickCount();
        EXPECT_EQ(ConnectToDdeServer(kProgramManager, kProgramManager, kStartNothing, kShortWaits),
                  nullptr);
        const DWORD spent = MsSince(start);
        EXPECT_GE(spent, row.atLeastMs);
        EXPECT_LT(spent, row.belowMs);
    }
    EXPECT_EQ(FindServer("pm"), nullptr);
    EXPECT_EQ(servers_.Log(), Lines{}) << "a server was started";
}

} // namespace
