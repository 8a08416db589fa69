// The three failures that end an installation, each from a fresh machine: an
// install folder that cannot be made, a damaged payload, a required move that
// cannot copy. Each is told in a message box and as the log's last line, the
// wizard ends, and what was done before stays in place.
#include <gtest/gtest.h>

#include "install_failure_fixture.h"

namespace {

TEST_F(InstallFailure, InstallFolderThatCannotBeCreated) {
    // A file where the maker's folder must go.
    const std::string blocker = ProgramFilesFolder() + "Brightmoss";
    ASSERT_TRUE(WriteFileBytes(blocker, "in the way"));
    ASSERT_NO_FATAL_FAILURE(InstallUntilItEnds());

    EXPECT_EQ(run_.messages, StartupAnd(kFolderNotCreatedText));
    EXPECT_TRUE(FileExists(blocker)) << "the blocking file was touched";
    EXPECT_FALSE(FolderExists(folders_.install));
    EXPECT_FALSE(RegistryKeyExists(HKEY_LOCAL_MACHINE, UninstallKey()))
        << "an uninstall entry without a record";
    EXPECT_FALSE(FileExists(folders_.windows + "VORNUNIN.EXE"));
}

TEST_F(InstallFailure, DamagedPayload) {
    // A copy of the installer with one byte of its payload changed.
    std::string exe, payload;
    ASSERT_TRUE(ReadFileBytes(InstallerExePath(), exe));
    ASSERT_TRUE(ReadFileBytes(PayloadZipPath(), payload));
    ASSERT_GT(payload.size(), 1024u);
    const size_t at = exe.find(payload.substr(0, 1024));
    ASSERT_NE(at, std::string::npos) << "the payload is not in the installer";
    ASSERT_EQ(exe.compare(at, payload.size(), payload), 0) << "the payload is not whole";
    exe[at + payload.size() / 2] ^= 0x01;
    const std::string damaged = "C:\\robot\\TessarineSetup.exe";
    ASSERT_TRUE(MakeFolders("C:\\robot"));
    ASSERT_TRUE(WriteFileBytes(damaged, exe));

    ASSERT_NO_FATAL_FAILURE(InstallUntilItEnds(damaged));
    EXPECT_EQ(run_.messages, StartupAnd(DamagedPayloadText()));

    ExpectNothingUnpacked(DamagedPayloadText(), TempFolder() + "VORN*.TMP");
}

TEST_F(InstallFailure, RequiredMoveThatCannotCopy) {
    // A folder where the uninstaller must go: the last required entry fails.
    const std::string blocker = folders_.windows + "VORNUNIN.EXE";
    ASSERT_TRUE(MakeFolders(blocker));
    ASSERT_NO_FATAL_FAILURE(InstallUntilItEnds());
    EXPECT_EQ(run_.messages, StartupAnd(kFilesNotMovedText));

    // The log ends with the failure text, its paragraphs on lines of their own.
    std::vector<ExpectedLine> log = ExpectedLogHead(members_, folders_);
    for (const ExpectedLine& line : LogLinesOf(kFilesNotMovedText))
        log.push_back(line);
    const std::vector<std::string> logLines = ReadLinesOf(folders_.install + "InstallLog.txt");
    EXPECT_TRUE(LinesMatch(logLines, 0, log));
    EXPECT_EQ(logLines.size(), log.size());

    // The moves of the earlier entries stay, in the record as on disk; the
    // uninstaller has not left the install folder.
    ExpectCompleteRecord(ReadLinesOf(folders_.install + "INSTALLD.TXT"), {}, 6);
    for (const PlacedMember& p : placed_) {
        SCOPED_TRACE(p.member.name);
        if (p.relocationEntry >= 1 && p.relocationEntry <= 6) {
            EXPECT_TRUE(FileExists(p.finalPath));
            EXPECT_FALSE(FileExists(folders_.install + p.member.name));
        } else {
            EXPECT_TRUE(FileExists(folders_.install + p.member.name));
        }
    }
    EXPECT_TRUE(FolderExists(blocker));
    // The entry names the uninstaller where it is, so the user can remove
    // what was installed.
    ExpectUninstallEntry(Uninstaller::InInstallFolder);
    // The steps after the moves did not run.
    EXPECT_EQ(ReadIniString(folders_.config + "vorntsr.ini", "Tessarine", "ApplicationPath"), "");
}

} // namespace
