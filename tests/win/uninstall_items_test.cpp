// The uninstaller's checks of an item on disk under Wine: what it removes,
// what it leaves and why, with Unix symbolic links (which Wine shows without
// a reparse attribute) in the item's place and on the way to it; and the
// record's text read in the ANSI code page, a double-byte one included.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "install/path_text.h"
#include "install/wide_text_win.h"
#include "tests/support/test_files_win.h"
#include "tests/support/unix_programs_win.h"
#include "uninstall/item_check_win.h"
#include "uninstall/uninstall_programs_win.h"

namespace {

using test_files::Exists;
using test_files::WriteFileBytes;

class UninstallItems : public ::testing::Test {
  protected:
    void SetUp() override {
        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        root_ = NormalisePath(Utf8(temp)) + "\\uninstall-items-" + std::to_string(GetTickCount());
        install_ = root_ + "\\Install";
        outside_ = root_ + "\\Precious";
        ASSERT_TRUE(CreateDirectoryW(Wide(root_).c_str(), nullptr));
        for (const char* folder :
             {"\\Install", "\\Install\\empty", "\\Install\\full", "\\Precious", "\\Precious\\docs"})
            ASSERT_TRUE(CreateDirectoryW(Wide(root_ + folder).c_str(), nullptr)) << folder;
        for (const char* file :
             {"\\Install\\file.txt", "\\Install\\full\\kept.txt", "\\Install\\readonly.txt",
              "\\Install\\held.txt", "\\Precious\\x.txt", "\\Precious\\docs\\manual.htm"})
            ASSERT_TRUE(WriteFileBytes(root_ + file, "bytes")) << file;
        SetFileAttributesW(Wide(install_ + "\\readonly.txt").c_str(), FILE_ATTRIBUTE_READONLY);
        // Links in the items' places and on the way to them.
        ASSERT_TRUE(Link(install_ + "\\link.txt", outside_ + "\\x.txt"));
        ASSERT_TRUE(Link(install_ + "\\html", outside_ + "\\docs"));
        // The scratch folder's own parent is the trusted base of its items.
        AddTrustedFolder(trusted_, ParentOf(root_));
    }

    void TearDown() override {
        // Unix's rm does not follow the links, unlike a walk through Wine.
        SetFileAttributesW(Wide(install_ + "\\readonly.txt").c_str(), FILE_ATTRIBUTE_NORMAL);
        unix_programs::RemoveTreeWithoutFollowingLinks(root_);
    }

    bool Link(const std::string& at, const std::string& target) {
        return unix_programs::MakeSymbolicLink(at, target);
    }

    std::string root_, install_, outside_;
    TrustedFolders trusted_;
};

TEST_F(UninstallItems, OnlyTheObjectItselfIsRemoved) {
    HANDLE held = CreateFileW(Wide(install_ + "\\held.txt").c_str(), GENERIC_READ, FILE_SHARE_READ,
                              nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    const struct {
        const char* item;
        ItemKind kind;
        RemovalResult result;
        const char* reason; // a part of it
        bool stays;
    } cases[] = {
        {"\\file.txt", ItemKind::File, RemovalResult::Removed, "", false},
        {"\\empty", ItemKind::Folder, RemovalResult::Removed, "", false},
        {"\\missing.txt", ItemKind::File, RemovalResult::AlreadyGone, "", false},
        {"\\full", ItemKind::Folder, RemovalResult::Left, "still holds kept.txt", true},
        {"\\full\\kept.txt", ItemKind::Folder, RemovalResult::Left, "a file, not the folder", true},
        {"\\full", ItemKind::File, RemovalResult::Left, "a folder, not the file", true},
        {"\\readonly.txt", ItemKind::File, RemovalResult::Left, "read-only", true},
        {"\\held.txt", ItemKind::File, RemovalResult::Left, "in use", true},
        {"\\link.txt", ItemKind::File, RemovalResult::Left, "through a link", true},
        {"\\html", ItemKind::Folder, RemovalResult::Left, "through a link", true},
        {"\\html\\manual.htm", ItemKind::File, RemovalResult::Left, "through a link", true},
        // Windows drops the final dot, so the name leads to file.txt's sibling.
        {"\\full\\kept.txt.", ItemKind::File, RemovalResult::Left, "another name", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        const std::string path = install_ + c.item;
        const RemovalOutcome outcome = RemoveItem(path, c.kind, trusted_, true);
        EXPECT_EQ(outcome.result, c.result) << outcome.reason;
        EXPECT_NE(outcome.reason.find(c.reason), std::string::npos) << outcome.reason;
        EXPECT_TRUE(outcome.holdsRecord);
        if (c.stays) {
            EXPECT_TRUE(Exists(path));
        }
        if (c.result == RemovalResult::Removed) {
            EXPECT_FALSE(Exists(path));
        }
    }
    CloseHandle(held);
    // What the links lead to is untouched.
    EXPECT_TRUE(Exists(outside_ + "\\x.txt"));
    EXPECT_TRUE(Exists(outside_ + "\\docs\\manual.htm"));
    EXPECT_TRUE(Exists(install_ + "\\full\\kept.txt"));
    EXPECT_TRUE(IsItemThere(install_ + "\\full", ItemKind::Folder, trusted_));
    EXPECT_FALSE(IsItemThere(install_ + "\\html", ItemKind::Folder, trusted_));
    EXPECT_FALSE(IsItemThere(install_ + "\\link.txt", ItemKind::File, trusted_));
}

TEST_F(UninstallItems, TheMachinesFoldersAreNeverAnInstallFolder) {
    EXPECT_EQ(InstallFolderFault(install_, trusted_), "");
    // The trusted folder itself, one that holds it, and a link to it.
    EXPECT_NE(InstallFolderFault(ParentOf(root_), trusted_), "");
    EXPECT_NE(InstallFolderFault(ParentOf(ParentOf(root_)), trusted_), "");
    ASSERT_TRUE(Link(install_ + "\\temp", ParentOf(root_)));
    EXPECT_NE(InstallFolderFault(install_ + "\\temp", trusted_), "");
    const RemovalOutcome outcome = RemoveItem(ParentOf(root_), ItemKind::Folder, trusted_, false);
    EXPECT_EQ(outcome.result, RemovalResult::Left);
    EXPECT_TRUE(Exists(ParentOf(root_)));
}

// A program of the installation is asked to close; another program, reached
// through a link in the install folder, is not.
TEST_F(UninstallItems, OnlyTheInstallationsOwnProgramsAreAskedToClose) {
    wchar_t windows[MAX_PATH];
    GetWindowsDirectoryW(windows, MAX_PATH);
    const std::string notepad = Utf8(windows) + "\\notepad.exe";
    const std::string own = install_ + "\\notes.exe", linked = install_ + "\\other.exe";
    ASSERT_TRUE(CopyFileW(Wide(notepad).c_str(), Wide(own).c_str(), TRUE));
    ASSERT_TRUE(Link(linked, notepad));
    auto start = [](const std::string& program) {
        STARTUPINFOW startup = {};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION process = {};
        std::wstring command = L"\"" + Wide(program) + L"\"";
        EXPECT_TRUE(CreateProcessW(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr,
                                   nullptr, &startup, &process))
            << program;
        CloseHandle(process.hThread);
        return process.hProcess;
    };
    HANDLE other = start(notepad), mine = start(own);
    CloseInstalledPrograms({own, linked}, trusted_);
    EXPECT_EQ(WaitForSingleObject(mine, 5000), WAIT_OBJECT_0)
        << "the installation's program runs on";
    EXPECT_EQ(WaitForSingleObject(other, 0), static_cast<DWORD>(WAIT_TIMEOUT))
        << "another program was asked to close";
    for (HANDLE process : {other, mine}) {
        TerminateProcess(process, 0);
        WaitForSingleObject(process, 5000);
        CloseHandle(process);
    }
}

TEST(UninstallRecordText, ReadInItsCodePageOrAsMarkedUtf8) {
    const struct {
        std::string bytes;
        UINT codePage;
        std::string text; // UTF-8
        bool valid;
    } cases[] = {
        {"C:\\Caf\xE9", 1252, "C:\\Caf\xC3\xA9", true},
        // 0x955C is one character whose trail byte is a backslash.
        {"C:\\\x95\x5C\\x", 932, "C:\\\xE8\xA1\xA8\\x", true},
        {"C:\\\x83\x41", 932, "C:\\\xE3\x82\xA2", true},
        {"C:\\\x83\x61", 932, "C:\\\xE3\x83\x82", true},
        {"C:\\\xC4\xEC", 1251, "C:\\\xD0\x94\xD0\xBC", true},
        {"\xEF\xBB\xBF"
         "C:\\\xD0\x94",
         1252, "C:\\\xD0\x94", true},
        {"\xEF\xBB\xBF"
         "C:\\\xFF",
         1252, "", false},            // marked, but not UTF-8
        {"C:\\\x95", 932, "", false}, // a lead byte without its trail
    };
    for (const auto& c : cases) {
        std::string text;
        EXPECT_EQ(DecodeRecordText(c.bytes, c.codePage, text), c.valid) << c.bytes;
        if (c.valid) {
            EXPECT_EQ(text, c.text) << c.bytes;
        }
    }
    // Split and folded as characters, the two double-byte names differ and
    // the first stays one name.
    std::string first, second;
    ASSERT_TRUE(DecodeRecordText("C:\\\x95\x5C\\\x83\x41", 932, first));
    ASSERT_TRUE(DecodeRecordText("C:\\\x95\x5C\\\x83\x61", 932, second));
    EXPECT_FALSE(SameUtf8PathIgnoringCase(first, second));
    EXPECT_EQ(ParentOf(NormalisePath(first)), "C:\\\xE8\xA1\xA8");
}

} // namespace
