// Complete installations through the wizard, each from a fresh machine: what
// the installation leaves behind file by file, line by line and value by
// value; the CD-ROM switch; a reinstallation; the stored install path and the
// profile brought over from the Windows folder at the next start.
#include <gtest/gtest.h>

#include "installation_fixture.h"
#include "resources/resource_ids.h"
#include "started_programs.h"

namespace {

std::vector<ExpectedLine> Concat(std::vector<ExpectedLine> a, const std::vector<ExpectedLine>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::vector<std::string> Concat(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class Installation : public InstallationScenario {
  protected:
    // The log of a complete installation after Close.
    void ExpectCompleteLog(const FinalOptions& options = {}) {
        const std::vector<std::string> log = ReadLinesOf(folders_.install + "InstallLog.txt");
        const std::vector<ExpectedLine> expected =
            Concat(Concat(ExpectedLogHead(members_, folders_), ExpectedSequenceTail()),
                   ExpectedFinalOptions(options));
        EXPECT_TRUE(LinesMatch(log, 0, expected));
        EXPECT_EQ(log.size(), expected.size()) << "lines in the log";
    }
    // What a complete default installation leaves, wherever it went.
    void ExpectCompleteInstallation() {
        ExpectCompleteLog();
        ExpectCompleteRecord(ReadLinesOf(folders_.install + "INSTALLD.TXT"));
        ExpectFilesInPlace();
        ExpectUninstallEntry();
        ExpectProfileItems();
    }
    std::string UpdateListProfile() const { return folders_.windows + "BrightmossUpdateList.INI"; }
};

TEST_F(Installation, DefaultInstallationLeavesEverythingInPlace) {
    ASSERT_NO_FATAL_FAILURE(StartInstallation());
    ASSERT_NO_FATAL_FAILURE(AwaitUnpackedPage());
    ASSERT_NO_FATAL_FAILURE(WalkToFinishPage());

    // Before Close the progress list ends with the sequence's closing line.
    std::vector<std::string> progress;
    ASSERT_TRUE(ReadProgressList(run_, progress));
    std::vector<ExpectedLine> expected = ExpectedLogHead(members_, folders_);
    expected.erase(expected.begin(), expected.begin() + 2); // the log's title and empty line
    expected = Concat(expected, ExpectedSequenceTail());
    EXPECT_TRUE(LinesMatch(progress, 0, expected));
    EXPECT_EQ(progress.size(), expected.size()) << "lines in the progress list";

    ASSERT_NO_FATAL_FAILURE(CloseOnFinishPage());
    EXPECT_EQ(run_.messages, Concat(ExpectedStartupMessages(), ExpectedCloseMessages()));

    ExpectCompleteLog();
    ExpectCompleteRecord(ReadLinesOf(folders_.install + "INSTALLD.TXT"));
    ExpectFilesInPlace();
    ExpectUninstallEntry();
    ExpectProfileItems();
    ExpectGroupAndShortcuts();
    // The subscription box was left unticked: the switch is not written.
    EXPECT_EQ(ReadIniString(UpdateListProfile(), "UpdateList", "SupressUpdateListMessage"), "");
    EXPECT_TRUE(IsProgramRunning("showcard.exe")) << "the ad viewer";
    // The ad viewer is the only program the installation started.
    StartRecord viewer;
    ASSERT_TRUE(WaitForStart(startRecord_, 0, viewer)) << "the ad viewer never started";
    EXPECT_TRUE(SamePath(viewer.program, folders_.install + "showcard.exe")) << viewer.program;
    EXPECT_EQ(ReadStartRecords(startRecord_).size(), 1u) << "programs started";
}

TEST_F(Installation, CdSwitchSkipsTheAdViewerAndDontAskAgainIsKept) {
    // "/CD" inside a longer word counts.
    ASSERT_NO_FATAL_FAILURE(StartInstallation("/CDROM"));
    ASSERT_NO_FATAL_FAILURE(AwaitUnpackedPage());
    ASSERT_NO_FATAL_FAILURE(WalkToFinishPage(DontAskAgain::Ticked));
    ASSERT_NO_FATAL_FAILURE(CloseOnFinishPage());
    ExpectCompleteLog({.cdRom = true, .dontAskAgain = true});
    EXPECT_FALSE(IsProgramRunning("showcard.exe")) << "the ad viewer started on a CD install";
    EXPECT_TRUE(ReadStartRecords(startRecord_).empty()) << "a program started on a CD install";
    EXPECT_EQ(ReadIniString(UpdateListProfile(), "UpdateList", "SupressUpdateListMessage"), "1");
}

TEST_F(Installation, UntickedShortcutBoxesLeaveNoLinks) {
    shortcutsTicked_ = false;
    ASSERT_NO_FATAL_FAILURE(InstallByDefault());
    ExpectCompleteLog();
    ExpectCompleteRecord(ReadLinesOf(folders_.install + "INSTALLD.TXT"));
    ExpectGroupAndShortcuts();
}

TEST_F(Installation, WithoutARecordTheGroupAndShortcutsAreStillMade) {
    // A folder in the record's place: the record cannot be made.
    const std::string record = folders_.install + "INSTALLD.TXT";
    ASSERT_TRUE(MakeFolders(record));
    ASSERT_NO_FATAL_FAILURE(InstallByDefault());
    ExpectCompleteLog(); // every step reported as done
    ExpectGroupAndShortcuts();
    EXPECT_TRUE(FolderExists(record)) << "nothing may take the record's place";
    EXPECT_FALSE(RegistryKeyExists(HKEY_LOCAL_MACHINE, UninstallKey()));
}

TEST_F(Installation, LowerCaseCdIsNotTheCdSwitch) {
    ASSERT_NO_FATAL_FAILURE(StartInstallation("/cd"));
    ASSERT_NO_FATAL_FAILURE(AwaitUnpackedPage());
    ASSERT_NO_FATAL_FAILURE(WalkToFinishPage());
    ASSERT_NO_FATAL_FAILURE(CloseOnFinishPage());
    ExpectCompleteLog();
}

TEST_F(Installation, ReinstallationReplacesTheTracesAndMovesOnlyNewerFiles) {
    ASSERT_NO_FATAL_FAILURE(InstallByDefault());
    CloseInstaller(run_);
    // The ad viewer of the first run is still showing, and a running program's
    // file cannot be replaced: it gives way when the installer starts again.
    const std::vector<StartedProgram> viewers = ProgramsStartedBy(installers_.back());
    ASSERT_EQ(viewers.size(), 1u) << "the first run started one ad viewer";

    // What the first installation and the product's use left behind.
    const std::string record = folders_.install + "INSTALLD.TXT";
    const std::string log = folders_.install + "InstallLog.txt";
    ASSERT_TRUE(WriteFileBytes(record, " stale record line\r\n"));
    ASSERT_TRUE(WriteFileBytes(log, "stale log line\r\n"));
    HKEY key;
    ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, UninstallKey().c_str(), 0, KEY_SET_VALUE, &key),
              ERROR_SUCCESS);
    for (const char* value : {"DisplayName", "UninstallString"})
        RegSetValueExA(key, value, 0, REG_SZ, reinterpret_cast<const BYTE*>("old"), 4);
    RegCloseKey(key);
    const std::string profile = folders_.config + "vorntsr.ini";
    ASSERT_TRUE(WritePrivateProfileStringA("Tessarine", "Colour", "blue", profile.c_str()));
    // Links spoilt and an item the group no longer has: the group is made anew.
    for (const std::string& link : {DesktopLinkPath(), StartMenuLinkPath()})
        ASSERT_TRUE(WriteFileBytes(link, "stale link"));
    ASSERT_TRUE(WriteFileBytes(GroupFolder() + "\\Old Item.lnk", "stale link"));

    // Files for the optional, newer-only list in the install folder's
    // subfolders, some with a copy already at the destination.
    struct OptionalFile {
        const char* source;            // under the install folder
        const char* destination;       // under the configuration folder's Tessarine\ .
        int sourceAge, destinationAge; // seconds from now; 0: no such file
        const char* sourceBytes;
        bool moves;
    };
    const OptionalFile files[] = {
        {"toplevel\\newer.toplevel", "toplevel\\newer.toplevel", -60, -3600, "newer", true},
        {"toplevel\\older.toplevel", "toplevel\\older.toplevel", -7200, -3600, "older", false},
        {"toplevel\\Same.TOPLEVEL", "toplevel\\Same.TOPLEVEL", -3600, -3600, "same", false},
        {"search\\fresh.search", "search\\fresh.search", -60, 0, "fresh", true},
        {"search\\empty.search", "search\\empty.search", -60, 0, "", false},
    };
    const std::string tessarine = folders_.config + "Tessarine\\";
    const FILETIME now = FileTimeNow();
    std::vector<std::string> optionalMoves, topLevelFiles;
    for (const OptionalFile& f : files) {
        const std::string source = folders_.install + f.source;
        const std::string destination = tessarine + f.destination;
        ASSERT_TRUE(MakeFolders(source.substr(0, source.rfind('\\'))));
        ASSERT_TRUE(WriteFileBytes(source, f.sourceBytes));
        ASSERT_TRUE(SetFileAge(source, now, f.sourceAge));
        if (f.destinationAge) {
            ASSERT_TRUE(WriteFileBytes(destination, "at the destination"));
            ASSERT_TRUE(SetFileAge(destination, now, f.destinationAge));
        }
        if (f.moves) optionalMoves.push_back(" " + destination);
        if (f.moves || f.destinationAge) {
            if (std::string(f.destination).rfind("toplevel\\", 0) == 0)
                topLevelFiles.push_back(std::string(f.destination).substr(9));
        }
    }

    ASSERT_NO_FATAL_FAILURE(Launch());
    HANDLE viewer = OpenProcess(SYNCHRONIZE, FALSE, viewers[0].process);
    if (viewer != nullptr) {
        EXPECT_EQ(WaitForSingleObject(viewer, kDefaultWaitMs), WAIT_OBJECT_0)
            << "the first run's ad viewer is still open";
        CloseHandle(viewer);
    }
    std::string shown = folders_.install;
    shown.pop_back();
    EXPECT_EQ(GetControlText(run_, IDC_INSTALL_PATH), shown) << "the stored path is proposed";
    ASSERT_NO_FATAL_FAILURE(Click(IDC_QUIT));
    ASSERT_NO_FATAL_FAILURE(ExpectEnded());
    CloseInstaller(run_);

    run_.messages.clear();
    ASSERT_NO_FATAL_FAILURE(InstallByDefault());
    ExpectCompleteLog();
    ExpectCompleteRecord(ReadLinesOf(record), optionalMoves);
    ExpectFilesInPlace(topLevelFiles);
    ExpectUninstallEntry();
    ExpectProfileItems();
    ExpectGroupAndShortcuts();
    EXPECT_EQ(ReadIniString(profile, "Tessarine", "Colour"), "blue") << "other keys stay";

    for (const OptionalFile& f : files) {
        SCOPED_TRACE(f.source);
        const std::string source = folders_.install + f.source;
        const std::string destination = tessarine + f.destination;
        std::string bytes;
        if (f.moves) {
            EXPECT_FALSE(FileExists(source)) << "the moved source is still there";
            EXPECT_TRUE(ReadFileBytes(destination, bytes));
            EXPECT_EQ(bytes, f.sourceBytes);
        } else {
            EXPECT_TRUE(ReadFileBytes(source, bytes)) << "the source left its place";
            EXPECT_EQ(bytes, f.sourceBytes);
            if (f.destinationAge) {
                EXPECT_TRUE(ReadFileBytes(destination, bytes));
                EXPECT_EQ(bytes, "at the destination") << "a newer file was replaced";
            } else {
                EXPECT_FALSE(FileExists(destination)) << "an empty file was moved";
            }
        }
    }
}

TEST_F(Installation, NextStartProposesTheStoredInstallPath) {
    ASSERT_NO_FATAL_FAILURE(InstallByDefault());
    CloseInstaller(run_);

    // Quit at once: the log, in the existing install folder, is replaced by
    // one without a single status line.
    ASSERT_NO_FATAL_FAILURE(Launch());
    ASSERT_NO_FATAL_FAILURE(Click(IDC_QUIT));
    ASSERT_NO_FATAL_FAILURE(ExpectEnded());
    CloseInstaller(run_);
    std::string log;
    ASSERT_TRUE(ReadFileBytes(folders_.install + "InstallLog.txt", log));
    EXPECT_EQ(log, "Installation log for Tessarine\r\n\r\n");

    std::string defaultShown = folders_.install;
    defaultShown.pop_back();
    const struct {
        const char* stored;
        std::string shown;
    } cases[] = {
        {"C:\\Games\\Tessarine\\", "C:\\Games\\Tessarine"}, // one trailing backslash goes
        {"C:\\Games\\Two\\\\", "C:\\Games\\Two\\"},         // of two, one stays
        {"C:\\Games\\Bare", "C:\\Games\\Bare"},
        {"", defaultShown}, // an empty value leaves the default
    };
    const std::string profile = folders_.config + "vorntsr.ini";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        ASSERT_TRUE(
            WritePrivateProfileStringA("Tessarine", "ApplicationPath", c.stored, profile.c_str()));
        ASSERT_NO_FATAL_FAILURE(Launch());
        EXPECT_EQ(GetControlText(run_, IDC_INSTALL_PATH), c.shown);
        ASSERT_NO_FATAL_FAILURE(Click(IDC_QUIT));
        ASSERT_NO_FATAL_FAILURE(ExpectEnded());
        CloseInstaller(run_);
    }
}

TEST_F(Installation, ProfileInTheWindowsFolderIsBroughtOverAtStart) {
    const std::string legacy = folders_.windows + "vorntsr.ini";
    const std::string profile = folders_.config + "vorntsr.ini";
    const struct {
        const char* legacyPath;  // stored in the Windows folder's copy
        int legacyAge;           // seconds from now
        const char* profilePath; // stored in the configuration folder's copy; null: none
        int profileAge;
        const char* shown;
    } cases[] = {
        {"C:\\Legacy\\Tessarine\\", -60, nullptr, 0, "C:\\Legacy\\Tessarine"},
        {"C:\\Legacy\\Older\\", -7200, "C:\\Current\\", -3600, "C:\\Current"},
        {"C:\\Legacy\\Newer\\", -60, "C:\\Current\\", -3600, "C:\\Legacy\\Newer"},
    };
    const FILETIME now = FileTimeNow();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.legacyPath);
        DeleteFileA(profile.c_str());
        ASSERT_TRUE(WritePrivateProfileStringA("Tessarine", "ApplicationPath", c.legacyPath,
                                               legacy.c_str()));
        ASSERT_TRUE(SetFileAge(legacy, now, c.legacyAge));
        if (c.profilePath) {
            ASSERT_TRUE(MakeFolders(folders_.config));
            ASSERT_TRUE(WritePrivateProfileStringA("Tessarine", "ApplicationPath", c.profilePath,
                                                   profile.c_str()));
            ASSERT_TRUE(SetFileAge(profile, now, c.profileAge));
        }
        std::string legacyBytes;
        ASSERT_TRUE(ReadFileBytes(legacy, legacyBytes));
        ASSERT_NO_FATAL_FAILURE(Launch());
        EXPECT_EQ(GetControlText(run_, IDC_INSTALL_PATH), c.shown);
        ASSERT_NO_FATAL_FAILURE(Click(IDC_QUIT));
        ASSERT_NO_FATAL_FAILURE(ExpectEnded());
        CloseInstaller(run_);
        std::string after;
        ASSERT_TRUE(ReadFileBytes(legacy, after));
        EXPECT_EQ(after, legacyBytes) << "the Windows folder's copy was changed";
    }
}

TEST_F(Installation, QuitBeforeInstallingLeavesNoInstallation) {
    ASSERT_NO_FATAL_FAILURE(Launch());
    ASSERT_NO_FATAL_FAILURE(Click(IDC_QUIT));
    ASSERT_NO_FATAL_FAILURE(ExpectEnded());
    EXPECT_EQ(run_.messages, ExpectedStartupMessages());
    EXPECT_FALSE(FolderExists(folders_.install));
    EXPECT_FALSE(RegistryKeyExists(HKEY_LOCAL_MACHINE, UninstallKey()));
    EXPECT_FALSE(FileExists(folders_.config + "vorntsr.ini"));
    EXPECT_FALSE(FileExists(folders_.windows + "VORNUNIN.EXE"));
    // The start prepares the configuration folder, nothing more.
    EXPECT_TRUE(FolderExists(folders_.config + "Tessarine"));
    EXPECT_FALSE(FolderExists(folders_.config + "Tessarine\\toplevel"));
}

TEST_F(Installation, InstallPathWithBlanksAndLettersAbove127) {
    // Letters of code page 1252 from both of its upper halves: C4 E9 F1 FF,
    // and 80 9A 9C, which map to letters far from their own values.
    InstallInto("C:\\Program Files\\Brightmoss \xC4rger & Co\\T\xE9ss\xF1rine \x80 \x9A\x9C\xFF\\");
    ASSERT_NO_FATAL_FAILURE(InstallByDefault());
    ExpectCompleteInstallation();
}

TEST_F(Installation, InstallPathAtTheLengthLimit) {
    // The longest path the installation makes in its folder (a picture moved
    // into html\) takes every one of the 259 characters a path may have.
    InstallInto(InstallFolderOfLength(259 - LongestPathInTheInstallFolder()));
    ASSERT_NO_FATAL_FAILURE(InstallByDefault());
    ExpectCompleteInstallation();
}

} // namespace
