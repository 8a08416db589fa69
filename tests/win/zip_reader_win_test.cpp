// Under Wine: the reader's lines reach the progress window as WM_PROGRESS_LINE,
// members land behind a backslash, and Windows' own ways out of the
// destination (drive letters, device names, dotted components) are refused.
#include <windows.h>

#include <gtest/gtest.h>

#include "tests/win/zip_win_fixture.h"

using namespace zipwin;

namespace {
const ::testing::Environment* const kSignals =
    ::testing::AddGlobalTestEnvironment(new KeepSignalsUntouched);
} // namespace

TEST_F(ZipWinTest, LinesReachTheWindowAndMembersTheFolder) {
    ziptest::BitWriter w;
    ziptest::PutFixedBlock(w, {ziptest::Symbol::Literal('a'), ziptest::Symbol::Match(9, 1)}, true);
    ziptest::Member deflated = Stored("deflated.txt", "aaaaaaaaaa");
    deflated.method = 8;
    deflated.stored = w.Finish();
    const std::string large = ziptest::RandomBytes(100000, 17);
    CreateDirectoryA((dest + "\\sub").c_str(), nullptr);

    const std::string archive =
        ArchiveOf({Stored("stored.txt", "stored"), deflated, Stored("large.bin", large),
                   Stored("sub\\inner.txt", "inner"), Stored("sub/forward.txt", "forward")});
    for (const std::string& destination : {dest, dest + "\\"}) {
        ASSERT_EQ(Extract(archive, destination), 0) << destination;
        EXPECT_EQ(lines,
                  (std::vector<std::string>{"Extracting stored.txt", "Inflating: deflated.txt ",
                                            "Extracting large.bin", "Extracting sub\\inner.txt",
                                            "Extracting sub/forward.txt"}))
            << destination;
        EXPECT_EQ(ReadFileBytes(dest + "\\stored.txt"), "stored");
        EXPECT_EQ(ReadFileBytes(dest + "\\deflated.txt"), "aaaaaaaaaa");
        EXPECT_TRUE(ReadFileBytes(dest + "\\large.bin") == large);
        EXPECT_EQ(ReadFileBytes(dest + "\\sub\\inner.txt"), "inner");
        EXPECT_EQ(ReadFileBytes(dest + "\\sub\\forward.txt"), "forward");
    }
}

TEST_F(ZipWinTest, NamesThatWindowsWouldResolveElsewhere) {
    const char* const names[] = {
        "..\\evil.txt",    "C:\\evil.txt", "c:evil.txt",       "\\evil.txt", "/evil.txt",
        "a\\..\\..\\evil", "...\\evil",    "a\\.. \\..\\evil", "CON",        "nul.txt",
        "sub\\COM1",       "LPT9.log",     "CONOUT$"};
    std::vector<ziptest::Member> members;
    std::vector<std::string> expected;
    for (const char* name : names) {
        members.push_back(Stored(name, "escaped"));
        expected.push_back(std::string("Can't create ") + name);
    }
    members.push_back(Stored("console.txt", "not a device"));
    expected.push_back("Extracting console.txt");
    CreateDirectoryA((dest + "\\a").c_str(), nullptr);
    CreateDirectoryA((dest + "\\sub").c_str(), nullptr);

    EXPECT_EQ(Extract(ArchiveOf(members), dest), 50);
    EXPECT_EQ(lines, expected);
    EXPECT_FALSE(Exists(root + "evil.txt"));
    EXPECT_FALSE(Exists(root + "evil"));
    EXPECT_EQ(ReadFileBytes(dest + "\\console.txt"), "not a device");
}

TEST_F(ZipWinTest, WithoutAWindowNoLineIsSent) {
    lines.clear();
    const std::string path =
        WriteArchive(ArchiveOf({Stored("quiet.txt", "q"), Stored("no\\such", "n")}));
    EXPECT_EQ(ExtractArchive(path.c_str(), dest.c_str(), static_cast<HWND>(nullptr)), 50);
    EXPECT_TRUE(lines.empty());
    EXPECT_EQ(ReadFileBytes(dest + "\\quiet.txt"), "q");
}

// The reader runs on a thread of its own: a window that takes its time over a
// line does not hold the unpacking up, and yet gets every line, in order, on
// its own thread.
namespace {

struct SlowWindow {
    DWORD thread = GetCurrentThreadId();
    std::string lastFile; // seen from the first line's handling
    bool lastFileSeen = false;
    std::vector<std::string> lines;
    std::vector<DWORD> threads;
};

LRESULT CALLBACK TakeLinesSlowly(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_PROGRESS_LINE) return DefWindowProcA(window, message, wParam, lParam);
    auto* slow = reinterpret_cast<SlowWindow*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (slow->lines.empty()) {
        for (int waited = 0; waited < 10000 && !slow->lastFileSeen; waited += 10) {
            Sleep(10);
            slow->lastFileSeen = Exists(slow->lastFile);
        }
    }
    slow->lines.push_back(reinterpret_cast<const char*>(lParam));
    slow->threads.push_back(GetCurrentThreadId());
    return 0;
}

void CollectPortably(void* context, const char* line) {
    static_cast<std::vector<std::string>*>(context)->push_back(line);
}

} // namespace

TEST_F(ZipWinTest, TheReaderDoesNotWaitForTheWindow) {
    std::vector<ziptest::Member> members;
    for (int i = 0; i < 300; ++i) {
        ziptest::Member m = Stored("member" + std::to_string(i) + ".txt", std::to_string(i));
        if (i % 3 == 0) {
            ziptest::BitWriter w;
            ziptest::PutFixedBlock(
                w, {ziptest::Symbol::Literal('x'), ziptest::Symbol::Match(20, 1)}, true);
            m.method = 8;
            m.data = std::string(21, 'x');
            m.stored = w.Finish();
        }
        members.push_back(m);
    }
    const std::string path = WriteArchive(ArchiveOf(members));
    // The lines as the reader sends them when it runs on this thread.
    std::vector<std::string> expected;
    const ProgressSink portable = {CollectPortably, &expected, nullptr};
    ASSERT_EQ(ExtractArchive(path.c_str(), dest.c_str(), &portable), 0);
    ASSERT_EQ(expected.size(), 300u);

    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = TakeLinesSlowly;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = "ZipWinTestSlowLines";
    RegisterClassA(&windowClass);
    HWND slowWindow = CreateWindowA(windowClass.lpszClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE,
                                    nullptr, windowClass.hInstance, nullptr);
    ASSERT_NE(slowWindow, nullptr);
    SlowWindow slow;
    SetWindowLongPtrA(slowWindow, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&slow));
    const std::string again = root + "again";
    ASSERT_TRUE(CreateDirectoryA(again.c_str(), nullptr));
    slow.lastFile = again + "\\member299.txt";

    EXPECT_EQ(ExtractArchive(path.c_str(), again.c_str(), slowWindow), 0);
    DestroyWindow(slowWindow);
    EXPECT_TRUE(slow.lastFileSeen) << "the reader waited while the window took its first line";
    EXPECT_EQ(slow.lines, expected);
    EXPECT_EQ(slow.threads, std::vector<DWORD>(300, slow.thread));
    EXPECT_EQ(ReadFileBytes(again + "\\member299.txt"), "299");
    EXPECT_EQ(ReadFileBytes(again + "\\member0.txt"), std::string(21, 'x'));
}
