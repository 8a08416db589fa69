// The install log from a real list box, the record's bytes and the uninstall
// entry in the registry. The uninstall key is the prefix's real one, so it is
// saved and put back around every test.
#include "install/install_record.h"

#include <gtest/gtest.h>

#include <string>

#include "config/path_macros_win.h"
#include "config/product_definition.h"
#include "install/status_lines.h"
#include "install_test_support.h"

using namespace install_test;

namespace {

std::string WindowsFolder() { return ExpandPathMacros(nullptr, "%%WINDOWSFOLDER%%"); }

} // namespace

TEST(InstallRecordWin, LogHoldsTitleAndEveryListLine) {
    ScratchFolder folder("tsr log ");
    WizardWindow wizard(folder.path);
    const std::string longLine(1500, 'L'); // far beyond any fixed line buffer
    const char* lines[] = {"Installation of Tessarine", "", "one.\n\ntwo.", longLine.c_str()};
    HWND list = GetDlgItem(wizard.dialog, IDC_PROGRESS_LIST);
    for (const char* line : lines)
        SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line));

    EXPECT_EQ(WriteInstallLog(wizard.dialog), 1);
    EXPECT_EQ(ReadFileBytes(folder.path + "InstallLog.txt"),
              "Installation log for Tessarine\r\n\r\nInstallation of Tessarine\r\none.\r\n\r\ntwo."
              "\r\n" +
                  longLine + "\r\n");

    // Quitting before anything was added leaves the title and the empty line.
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    EXPECT_EQ(WriteInstallLog(wizard.dialog), 1);
    EXPECT_EQ(ReadFileBytes(folder.path + "InstallLog.txt"),
              "Installation log for Tessarine\r\n\r\n");
}

TEST(InstallRecordWin, LogWithoutAnInstallFolderIsSimplyMissing) {
    ScratchFolder folder("tsr_nolog");
    // The working folder holds a log of some other program's, which must stay.
    char kept[MAX_PATH] = "";
    GetCurrentDirectoryA(MAX_PATH, kept);
    ASSERT_TRUE(SetCurrentDirectoryA(folder.path.c_str()));
    ASSERT_TRUE(WriteFileBytes(folder.path + "InstallLog.txt", "someone else's log"));
    const struct {
        const char* name;
        std::string pathBox;
    } rows[] = {
        {"folder not there", folder.path + "not there"},
        {"empty path box", ""},
    };
    for (const auto& row : rows) {
        WizardWindow wizard(row.pathBox);
        SendMessageA(GetDlgItem(wizard.dialog, IDC_PROGRESS_LIST), LB_ADDSTRING, 0,
                     reinterpret_cast<LPARAM>("a line"));
        EXPECT_EQ(WriteInstallLog(wizard.dialog), 0) << row.name;
        EXPECT_FALSE(Exists(folder.path + "not there")) << row.name;
        EXPECT_EQ(ReadFileBytes(folder.path + "InstallLog.txt"), "someone else's log") << row.name;
    }
    SetCurrentDirectoryA(kept);
}

TEST(InstallRecordWin, RecordPathFollowsThePathBox) {
    WizardWindow with("C:\\A\\B\\");
    EXPECT_STREQ(GetRecordPath(with.dialog), "C:\\A\\B\\INSTALLD.TXT");
    WizardWindow without("C:\\A\\B");
    EXPECT_STREQ(GetRecordPath(without.dialog), "C:\\A\\B\\INSTALLD.TXT");
}

TEST(InstallRecordWin, StartWritesTheHeaderAndTheUninstallEntry) {
    SavedUninstallKey saved;
    ScratchFolder folder("tsr record ");
    WizardWindow wizard(folder.path);
    const std::string record = folder.path + "INSTALLD.TXT";
    ASSERT_TRUE(WriteFileBytes(record, "an earlier record\r\n"));

    const time_t before = time(nullptr);
    StartInstalledFileRecord(wizard.dialog, "C:\\cfg\\vorntsr.ini", folder.path.c_str(),
                             "Tessarine");
    const time_t after = time(nullptr);
    AppendRecordEntry(wizard.dialog, (folder.path + "InstallLog.txt").c_str());

    const std::string bytes = ReadFileBytes(record);
    const std::string stamp = bytes.substr(bytes.find("\r\n") + 3, 24);
    EXPECT_TRUE(stamp == FormatTimeStamp(before) || stamp == FormatTimeStamp(after)) << stamp;
    EXPECT_EQ(bytes, ";Installed file list -- do not edit\r\n;" + stamp +
                         "\r\n INIFILE:C:\\cfg\\vorntsr.ini\r\n INSTALLPATH:" + folder.path +
                         "\r\n INSTALLD.TXT\r\n APPLICATION:Tessarine\r\n " + folder.path +
                         "InstallLog.txt\r\n\r\n");

    std::string name, uninstall;
    DWORD nameSize = 0, uninstallSize = 0;
    ASSERT_TRUE(ReadUninstallValue("DisplayName", name, nameSize));
    ASSERT_TRUE(ReadUninstallValue("UninstallString", uninstall, uninstallSize));
    EXPECT_EQ(name, "Tessarine");
    EXPECT_EQ(nameSize, name.size() + 1);
    // Unquoted although the install path holds blanks.
    EXPECT_EQ(uninstall, WindowsFolder() + "VORNUNIN.EXE " + folder.path + "INSTALLD.TXT");
    EXPECT_EQ(uninstallSize, uninstall.size() + 1);
}

TEST(InstallRecordWin, ReinstallationReplacesRecordAndOverwritesValues) {
    SavedUninstallKey saved;
    ScratchFolder first("tsr_first");
    ScratchFolder second("tsr_second");
    WizardWindow wizard(first.path);
    StartInstalledFileRecord(wizard.dialog, "p", first.path.c_str(), "Tessarine");
    AppendRecordEntry(wizard.dialog, "C:\\first\\file");
    StartInstalledFileRecord(wizard.dialog, "p", first.path.c_str(), "Tessarine");
    EXPECT_EQ(ReadFileBytes(first.path + "INSTALLD.TXT").find("C:\\first\\file"),
              std::string::npos);

    // The path argument (without its backslash) decides the uninstall string.
    WizardWindow other(second.path);
    const std::string secondPath = second.path.substr(0, second.path.size() - 1);
    StartInstalledFileRecord(other.dialog, "p", secondPath.c_str(), "Tessarine");
    std::string uninstall;
    DWORD size;
    ASSERT_TRUE(ReadUninstallValue("UninstallString", uninstall, size));
    EXPECT_EQ(uninstall, WindowsFolder() + "VORNUNIN.EXE " + second.path + "INSTALLD.TXT");
}

TEST(InstallRecordWin, NoRecordMeansNoUninstallEntryAndNoLaterRecord) {
    SavedUninstallKey saved;
    ScratchFolder folder("tsr_norecord");
    const std::string missing = folder.path + "missing\\";
    WizardWindow wizard(missing);
    StartInstalledFileRecord(wizard.dialog, "p", missing.c_str(), "Tessarine");
    EXPECT_FALSE(UninstallKeyExists());
    CreateDirectoryA(missing.c_str(), nullptr); // the folder appears later: still no record
    AppendRecordEntry(wizard.dialog, "C:\\x");
    EXPECT_FALSE(Exists(missing + "INSTALLD.TXT"));
}
