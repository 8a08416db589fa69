// Under Wine: the reader's lines reach the progress window as WM_PROGRESS_LINE,
// members land behind a backslash, and Windows' own ways out of the
// destination (drive letters, device names, dotted components) are refused.
#include <windows.h>

#include <gtest/gtest.h>

#include "tests/win/zip_win_fixture.h"

using namespace zipwin;

namespace {
// Initialising this constant registers the environment before main runs the tests. GoogleTest
// takes ownership of the object, so it must not be deleted here.
const ::testing::Environment* const kSignals =
    ::testing::AddGlobalTestEnvironment(new KeepSignalsUntouched);
} // namespace

TEST_F(ZipWinTest, LinesReachTheWindowAndMembersTheFolder) {
    ziptest::BitWriter w;
    // One literal and a match of length 9 at distance 1, which repeats that byte nine times, give
    // the ten bytes expected below.
    ziptest::PutFixedBlock(w, {ziptest::Symbol::Literal('a'), ziptest::Symbol::Match(9, 1)}, true);
    // The data stays the plain text, while method 8, Deflate, and the stored bytes are replaced to
    // match the compressed stream.
    ziptest::Member deflated = Stored("deflated.txt", "aaaaaaaaaa");
    deflated.method = 8;
    deflated.stored = w.Finish();
    const std::string large = ziptest::RandomBytes(100000, 17);
    CreateDirectoryA((dest + "\\sub").c_str(), nullptr);

    const std::string archive =
        ArchiveOf({Stored("stored.txt", "stored"), deflated, Stored("large.bin", large),
                   Stored("sub\\inner.txt", "inner"), Stored("sub/forward.txt", "forward")});
    // Both spellings of the destination must give the same paths. The second pass also writes over
    // the files of the first.
    for (const std::string& destination : {dest, dest + "\\"}) {
        ASSERT_EQ(Extract(archive, destination), 0) << destination;
        EXPECT_EQ(lines,
                  (std::vector<std::string>{"Extracting stored.txt", "Inflating: deflated.txt ",
                                            "Extracting large.bin", "Extracting sub\\inner.txt",
                                            "Extracting sub/forward.txt"}))
            << destination;
        EXPECT_EQ(ReadFileBytes(dest + "\\stored.txt"), "stored");
        EXPECT_EQ(ReadFileBytes(dest + "\\deflated.txt"), "aaaaaaaaaa");
        // Compared inside EXPECT_TRUE, so a mismatch doesn't print 100000 bytes of binary data.
        EXPECT_TRUE(ReadFileBytes(dest + "\\large.bin") == large);
        EXPECT_EQ(ReadFileBytes(dest + "\\sub\\inner.txt"), "inner");
        EXPECT_EQ(ReadFileBytes(dest + "\\sub\\forward.txt"), "forward");
    }
}

TEST_F(ZipWinTest, NamesThatWindowsWouldResolveElsewhere) {
    // Parent steps, drive-absolute, drive-relative and rooted paths, then components that Windows
    // may shorten by dropping trailing dots and spaces, and device names, which stay devices with
    // an extension or inside a folder.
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
    // Begins with CON but is an ordinary name, so a check by prefix alone would wrongly refuse it.
    members.push_back(Stored("console.txt", "not a device"));
    expected.push_back("Extracting console.txt");
    // With these folders present, names that pass through them can't fail merely because a folder
    // is missing.
    CreateDirectoryA((dest + "\\a").c_str(), nullptr);
    CreateDirectoryA((dest + "\\sub").c_str(), nullptr);

    // A refused member doesn't end the run: each later one still gets its line and the last is
    // extracted, yet the result is 50.
    EXPECT_EQ(Extract(ArchiveOf(members), dest), 50);
    EXPECT_EQ(lines, expected);
    // The folder root is the parent of dest, where ..\evil.txt and a\..\..\evil would land if they
    // were followed.
    EXPECT_FALSE(Exists(root + "evil.txt"));
    EXPECT_FALSE(Exists(root + "evil"));
    EXPECT_EQ(ReadFileBytes(dest + "\\console.txt"), "not a device");
}

TEST_F(ZipWinTest, WithoutAWindowNoLineIsSent) {
    lines.clear();
    // One member succeeds and the other fails for want of the folder no, so both outcomes are run
    // without a window.
    const std::string path =
        WriteArchive(ArchiveOf({Stored("quiet.txt", "q"), Stored("no\\such", "n")}));
    EXPECT_EQ(ExtractArchive(path.c_str(), dest.c_str(), static_cast<HWND>(nullptr)), 50);
    EXPECT_TRUE(lines.empty());
    EXPECT_EQ(ReadFileBytes(dest + "\\quiet.txt"), "q");
}
