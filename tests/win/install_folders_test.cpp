// Folder creation, the file-search semantics of the moves and the record kept
// in step, on the real file system under Wine.
#include "install/folder_list_win.h"
#include "install/folder_path_win.h"
#include "install/relocation_win.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "config/path_macros_win.h"
#include "config/product_definition.h"
#include "install/install_record_win.h"
#include "install_test_support.h"

using namespace install_test;
using test_files::IsFolder;
using test_files::SetWriteTime;

namespace {

// A scratch install folder with the wizard window pointing at it and a record
// that holds one live entry per file written through Put.
class InstallRelocationWin : public ::testing::Test {
  protected:
    ScratchFolder folder{"tsr_reloc"};
    WizardWindow wizard{folder.path};
    std::string record;

    void SetUp() override {
        record = GetRecordPath(wizard.dialog);
        ASSERT_TRUE(WriteFileBytes(record, ";Installed file list -- do not edit\r\n"));
        CreateDirectoryA((folder.path + "html").c_str(), nullptr);
    }
    void Put(const std::string& name, const std::string& bytes = "content", bool recorded = true) {
        ASSERT_TRUE(WriteFileBytes(folder.path + name, bytes));
        if (recorded) AppendRecordEntry(wizard.dialog, (folder.path + name).c_str());
    }
    std::string RecordText() { return ReadFileBytes(record); }
    // One entry of a required list: nonzero when every match was moved.
    int Relocate(const std::string& pattern, const std::string& destination) {
        return ApplyRelocationList(wizard.dialog, (pattern + "\t" + destination + ";").c_str(),
                                   kRequiredRelocation);
    }
};

} // namespace

TEST(InstallFolders, CreateFolderPathMakesEveryLevel) {
    ScratchFolder folder("tsr_mkpath");
    const std::string deep = folder.path + "Brightmoss\\Tessarine Two\\";
    EXPECT_EQ(CreateFolderPath(deep.c_str()), 1);
    EXPECT_TRUE(IsFolder(deep));
    EXPECT_EQ(CreateFolderPath(deep.c_str()), 1); // already there
    const std::string forward = folder.path + "one/two/";
    EXPECT_EQ(CreateFolderPath(forward.c_str()), 1);
    EXPECT_TRUE(IsFolder(folder.path + "one\\two"));

    ASSERT_TRUE(WriteFileBytes(folder.path + "blocker", "x"));
    EXPECT_EQ(CreateFolderPath((folder.path + "blocker\\").c_str()), 0); // a file is in the way
    EXPECT_EQ(CreateFolderPath((folder.path + "blocker\\below\\").c_str()), 0);
    EXPECT_EQ(CreateFolderPath(""), 0);
}

TEST(InstallFolders, FolderListCreatesOneLevelAndRecordsEveryEntry) {
    ScratchFolder folder("tsr_mkdir");
    WizardWindow wizard(folder.path);
    const std::string record = GetRecordPath(wizard.dialog);
    ASSERT_TRUE(WriteFileBytes(record, ""));
    CreateDirectoryA((folder.path + "html").c_str(), nullptr);
    EXPECT_EQ(CreateFolderList(wizard.dialog,
                               "%%INSTALLPATH%%html;;%%INSTALLPATH%%theme;%%INSTALLPATH%%a\\b;"),
              1);
    EXPECT_TRUE(IsFolder(folder.path + "theme"));
    EXPECT_FALSE(IsFolder(folder.path + "a")); // only the last level is attempted
    EXPECT_EQ(ReadFileBytes(record), " MKDIR:" + folder.path + "html\r\n\r\n MKDIR:" + folder.path +
                                         "theme\r\n\r\n MKDIR:" + folder.path + "a\\b\r\n\r\n");
}

TEST_F(InstallRelocationWin, SearchIgnoresCaseAndMatchesShortNames) {
    Put("alpha.toplevel");
    Put("Beta.TOPLEVEL");
    Put("gamma.txt");
    Put("LongPageName.html"); // its short name ends in .HTM
    ASSERT_EQ(Relocate(folder.path + "*.TopLevel", folder.path + "html"), 1);
    EXPECT_TRUE(Exists(folder.path + "html\\alpha.toplevel"));
    EXPECT_TRUE(Exists(folder.path + "html\\Beta.TOPLEVEL"));
    EXPECT_FALSE(Exists(folder.path + "alpha.toplevel"));
    EXPECT_TRUE(Exists(folder.path + "gamma.txt"));

    ASSERT_EQ(Relocate(folder.path + "*.HTM", folder.path + "html\\"), 1);
    EXPECT_TRUE(Exists(folder.path + "html\\LongPageName.html")); // keeps its long name
    EXPECT_FALSE(Exists(folder.path + "LongPageName.html"));
}

TEST_F(InstallRelocationWin, HiddenSystemEmptyFilesAndFoldersStay) {
    Put("hidden.htm");
    SetFileAttributesA((folder.path + "hidden.htm").c_str(), FILE_ATTRIBUTE_HIDDEN);
    Put("system.htm");
    SetFileAttributesA((folder.path + "system.htm").c_str(), FILE_ATTRIBUTE_SYSTEM);
    Put("empty.htm", "");
    CreateDirectoryA((folder.path + "folder.htm").c_str(), nullptr);
    Put("readonly.htm");
    SetFileAttributesA((folder.path + "readonly.htm").c_str(), FILE_ATTRIBUTE_READONLY);
    const std::string before = RecordText();

    ASSERT_EQ(Relocate(folder.path + "*.htm", folder.path + "html\\"), 1);
    for (const char* name : {"hidden.htm", "system.htm", "empty.htm"}) {
        EXPECT_TRUE(Exists(folder.path + name)) << name;
        EXPECT_FALSE(Exists(folder.path + "html\\" + name)) << name;
    }
    EXPECT_TRUE(IsFolder(folder.path + "folder.htm"));
    EXPECT_FALSE(Exists(folder.path + "html\\folder.htm"));
    EXPECT_TRUE(Exists(folder.path + "html\\readonly.htm")); // read-only is a normal file
    // Only the read-only file's entry changed.
    EXPECT_EQ(RecordText(), [&] {
        std::string expected = before;
        const std::string live = " " + folder.path + "readonly.htm\r\n";
        expected[expected.find(live)] = ';';
        return expected + " " + folder.path + "html\\readonly.htm\r\n";
    }());
}

TEST_F(InstallRelocationWin, RecordKeptInStepForInflatedAndStoredMembers) {
    Put("manual.htm", "inflated");
    Put("HTMLLOGO.GIF", "stored", false);
    const std::string head = RecordText();
    ASSERT_EQ(Relocate(folder.path + "MANUAL.HTM", folder.path + "html\\manual.htm"), 1);
    ASSERT_EQ(Relocate(folder.path + "HTML*.GIF", folder.path + "html"), 1);
    std::string expected = head;
    expected[expected.find(" " + folder.path + "manual.htm")] = ';';
    // The single-file source is the pattern as written; the wildcard source
    // takes the name the search found.
    expected +=
        " " + folder.path + "html\\manual.htm\r\n" + " " + folder.path + "html\\HTMLLOGO.GIF\r\n";
    EXPECT_EQ(RecordText(), expected);
    EXPECT_EQ(ReadFileBytes(folder.path + "html\\HTMLLOGO.GIF"), "stored");
}

TEST_F(InstallRelocationWin, WithoutARecordFilesStillMove) {
    DeleteFileA(record.c_str());
    Put("a.htm", "x", false);
    ASSERT_EQ(Relocate(folder.path + "*.htm", folder.path + "html\\"), 1);
    EXPECT_TRUE(Exists(folder.path + "html\\a.htm"));
    EXPECT_FALSE(Exists(record));
}

TEST_F(InstallRelocationWin, FailedCopyStopsAndLeavesTheSource) {
    Put("a.htm");
    CreateDirectoryA((folder.path + "html\\a.htm").c_str(),
                     nullptr); // a folder where the file goes
    const std::string before = RecordText();
    EXPECT_EQ(Relocate(folder.path + "*.htm", folder.path + "html\\"), 0);
    EXPECT_TRUE(Exists(folder.path + "a.htm"));
    EXPECT_TRUE(IsFolder(folder.path + "html\\a.htm"));
    EXPECT_EQ(RecordText(), before);

    // Into a folder that does not exist: no partial file anywhere.
    EXPECT_EQ(Relocate(folder.path + "a.htm", folder.path + "missing\\a.htm"), 0);
    EXPECT_TRUE(Exists(folder.path + "a.htm"));
}

TEST_F(InstallRelocationWin, FailedCopyKeepsAnEarlierFileItNeverReached) {
    Put("VORNUNIN.EXE", "new uninstaller");
    ASSERT_TRUE(WriteFileBytes(folder.path + "html\\VORNUNIN.EXE", "old uninstaller"));
    // The source is held open without sharing, so the copy cannot read it.
    HANDLE locked = CreateFileA((folder.path + "VORNUNIN.EXE").c_str(), GENERIC_READ, 0, nullptr,
                                OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(locked, INVALID_HANDLE_VALUE);
    EXPECT_EQ(Relocate(folder.path + "VORNUNIN.EXE", folder.path + "html\\VORNUNIN.EXE"), 0);
    CloseHandle(locked);
    EXPECT_EQ(ReadFileBytes(folder.path + "html\\VORNUNIN.EXE"), "old uninstaller");
    EXPECT_EQ(ReadFileBytes(folder.path + "VORNUNIN.EXE"), "new uninstaller");
}

TEST_F(InstallRelocationWin, NewerOnlyComparesWriteTimes) {
    struct Row {
        const char* name;
        int sourceMinutes;
        int destinationMinutes; // negative: no destination file
        bool replaced;
    };
    const Row rows[] = {
        {"newer.search", 10, 5, true},
        {"equal.search", 5, 5, false},
        {"older.search", 1, 5, false},
        {"fresh.search", 1, -1, true},
    };
    CreateDirectoryA((folder.path + "search").c_str(), nullptr);
    for (const Row& row : rows) {
        Put(std::string("search\\") + row.name, "source");
        ASSERT_TRUE(SetWriteTime(folder.path + "search\\" + row.name, row.sourceMinutes));
        if (row.destinationMinutes >= 0) {
            ASSERT_TRUE(WriteFileBytes(folder.path + "html\\" + row.name, "destination"));
            ASSERT_TRUE(SetWriteTime(folder.path + "html\\" + row.name, row.destinationMinutes));
        }
    }
    const std::string list =
        "%%INSTALLPATH%%search\\*.search\t%%INSTALLPATH%%html\\;%%INSTALLPATH%%none\\*.x\tnone";
    EXPECT_EQ(ApplyRelocationList(wizard.dialog, list.c_str(), kOptionalRelocation), 1);
    for (const Row& row : rows) {
        EXPECT_EQ(ReadFileBytes(folder.path + "html\\" + row.name),
                  row.replaced ? "source" : "destination")
            << row.name;
        EXPECT_EQ(Exists(folder.path + "search\\" + row.name), !row.replaced) << row.name;
        const std::string entry = folder.path + "search\\" + row.name + "\r\n";
        EXPECT_NE(RecordText().find((row.replaced ? ";" : " ") + entry), std::string::npos)
            << row.name;
    }
}

TEST(InstallFolders, IsFileNewer) {
    ScratchFolder folder("tsr_newer");
    ASSERT_TRUE(WriteFileBytes(folder.path + "a", "a"));
    ASSERT_TRUE(WriteFileBytes(folder.path + "b", "b"));
    ASSERT_TRUE(SetWriteTime(folder.path + "a", 10));
    ASSERT_TRUE(SetWriteTime(folder.path + "b", 5));
    const std::string a = folder.path + "a", b = folder.path + "b",
                      missing = folder.path + "missing";
    EXPECT_EQ(IsFileNewer(a.c_str(), b.c_str()), 1);
    EXPECT_EQ(IsFileNewer(b.c_str(), a.c_str()), 0);
    EXPECT_EQ(IsFileNewer(a.c_str(), a.c_str()), 0);
    EXPECT_EQ(IsFileNewer(a.c_str(), missing.c_str()), 0);
    EXPECT_EQ(IsFileNewer(missing.c_str(), a.c_str()), 0);
    // A file open for writing by another program can still be compared.
    HANDLE writer = CreateFileA(a.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_EQ(IsFileNewer(a.c_str(), b.c_str()), 1);
    CloseHandle(writer);
    // A folder cannot be opened for reading, so it is never newer.
    CreateDirectoryA((folder.path + "dir").c_str(), nullptr);
    EXPECT_EQ(IsFileNewer((folder.path + "dir").c_str(), b.c_str()), 0);
}
