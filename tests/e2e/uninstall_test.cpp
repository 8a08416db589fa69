// Install and uninstall round trips, each from a fresh machine (the fixture
// says how the machine is compared before and after).
#include <gtest/gtest.h>

#include "uninstall_fixture.h"

namespace {

class Uninstall : public UninstallScenario {};

TEST_F(Uninstall, DefaultInstallationGoesAndTheUsersFileStaysWithItsFolder) {
    const MachineListing before = ListMachine();
    ASSERT_NO_FATAL_FAILURE(InstallWith({}));
    const std::string notes = folders_.install + "My notes.txt";
    ASSERT_TRUE(WriteFileBytes(notes, "mine"));
    // A file of the user's in the group: Program Manager would delete it
    // with the group, so only the group's shortcuts go.
    const std::string groupNotes = GroupFolder() + "Group notes.txt";
    ASSERT_TRUE(WriteFileBytes(groupNotes, "mine too"));
    // The desktop entry that Wine's menu builder (off in the test prefixes)
    // puts beside a shortcut in a folder the Linux desktop shows, as it
    // writes it: it goes with the shortcut it starts.
    std::string escaped;
    for (char c : DesktopLinkPath())
        escaped += c == '\\'  ? std::string(4, '\\')
                   : c == ' ' ? std::string("\\ ")
                              : std::string(1, c);
    const std::string menuEntry =
        DesktopLinkPath().substr(0, DesktopLinkPath().size() - 4) + ".desktop";
    ASSERT_TRUE(WriteFileBytes(menuEntry, "[Desktop Entry]\nName=Tessarine\nExec=env "
                                          "WINEPREFIX=\"/p\" wine-stable " +
                                              escaped + "\nType=Application\n"));

    // The card viewer that the installer started at its end still shows.
    EXPECT_TRUE(IsProgramRunning("showcard.exe"));
    const std::string commandLine = UninstallString();
    UninstallerRun run;
    ASSERT_NO_FATAL_FAILURE(RunUninstall(commandLine, run));
    EXPECT_FALSE(IsProgramRunning("showcard.exe"));
    EXPECT_FALSE(FileExists(menuEntry)) << "the menu builder's entry stayed";
    EXPECT_EQ(run.exitCode, 1u) << "something was left";
    EXPECT_NE(run.headline.find("except"), std::string::npos) << run.headline;
    // The summary says what stayed and why.
    EXPECT_NE(run.summary.find(folders_.install + " - the folder still holds My notes.txt"),
              std::string::npos)
        << run.summary;
    EXPECT_NE(run.summary.find("Removed when Windows next starts (1):\r\n    " + folders_.windows +
                               "VORNUNIN.EXE"),
              std::string::npos)
        << run.summary;
    EXPECT_NE(run.summary.find("the program group Tessarine, its folder " +
                               GroupFolder().substr(0, GroupFolder().size() - 1) +
                               " - its folder still holds Group notes.txt"),
              std::string::npos)
        << run.summary;
    EXPECT_EQ(PendingRemovals(), PathSet{Uninstaller()});
    ExpectMachineAsBefore(before, {Lower(notes), Lower(folders_.install),
                                   Lower(ProgramFilesFolder() + "Brightmoss\\"), Lower(groupNotes),
                                   Lower(GroupFolder())});

    // The list is gone with the installation: a second run says so and
    // changes nothing.
    const MachineListing between = ListMachine();
    UninstallerRun again;
    ASSERT_TRUE(RunUninstaller(commandLine, Confirmation::Yes, again)) << again.error;
    EXPECT_EQ(again.exitCode, 3u);
    ASSERT_EQ(again.messages.size(), 1u);
    EXPECT_NE(again.messages[0].find("could not be read"), std::string::npos) << again.messages[0];
    EXPECT_NE(again.messages[0].find("Nothing has been removed."), std::string::npos);
    EXPECT_TRUE(again.summary.empty());
    EXPECT_EQ(ListMachine().paths, between.paths);
}

TEST_F(Uninstall, InstallationWithEveryOptionUntickedGoesWhole) {
    const MachineListing before = ListMachine();
    ASSERT_NO_FATAL_FAILURE(InstallWith(kEveryBoxUnticked));
    UninstallerRun run;
    ASSERT_NO_FATAL_FAILURE(RunUninstall(UninstallString(), run));
    EXPECT_EQ(run.exitCode, 0u) << run.summary;
    EXPECT_EQ(run.headline, "Tessarine has been removed from this computer.");
    EXPECT_NE(run.summary.find("the program group Tessarine, through Program Manager"),
              std::string::npos)
        << run.summary;
    EXPECT_EQ(run.summary.find("Left in place"), std::string::npos) << run.summary;
    ExpectMachineAsBefore(before, {});
}

TEST_F(Uninstall, ReinstallationElsewhereRemovesWhatTheSecondListNames) {
    const MachineListing before = ListMachine();
    ASSERT_NO_FATAL_FAILURE(InstallWith({}));
    PathSet first;
    ListTree(ProgramFilesFolder() + "Brightmoss\\", first);
    first.insert(Lower(ProgramFilesFolder() + "Brightmoss\\"));

    const std::string other = "C:\\Other Place\\Tessarine\\";
    ASSERT_NO_FATAL_FAILURE(InstallWith({.folder = "C:\\Other Place\\Tessarine"}));
    EXPECT_EQ(UninstallString(), folders_.windows + "VORNUNIN.EXE " + other + "INSTALLD.TXT");
    ASSERT_TRUE(FileExists(other + "tsr.exe"));

    UninstallerRun run;
    ASSERT_NO_FATAL_FAILURE(RunUninstall(UninstallString(), run));
    EXPECT_EQ(run.exitCode, 0u) << run.summary;
    EXPECT_FALSE(FolderExists(other)) << "the second install folder";
    // The installer made the folder above it, but its list does not say so:
    // a folder that was there before would look the same, so it stays.
    EXPECT_TRUE(FolderExists("C:\\Other Place"));
    // The first installation's folder is not the second list's to remove.
    PathSet kept;
    ListTree(ProgramFilesFolder() + "Brightmoss\\", kept);
    kept.insert(Lower(ProgramFilesFolder() + "Brightmoss\\"));
    EXPECT_EQ(kept, first);
    PathSet leftovers = first;
    leftovers.insert("c:\\other place\\");
    ExpectMachineAsBefore(before, leftovers);
}

TEST_F(Uninstall, InstallationWhoseRequiredMoveFailedGoesAsFarAsItsListReaches) {
    // As the failure scenario makes it: a folder where the uninstaller must go.
    const std::string blocker = folders_.windows + "VORNUNIN.EXE";
    ASSERT_TRUE(MakeFolders(blocker));
    const MachineListing before = ListMachine();
    ASSERT_NO_FATAL_FAILURE(StartInstallation());
    ASSERT_NO_FATAL_FAILURE(ExpectEnded(kInstallWaitMs));
    CloseInstaller(run_);

    // The uninstaller never arrived in the Windows folder: the entry names
    // it where it is, in the install folder with the list, so the user can
    // remove the installation from the list of installed programs.
    const std::string inPlace =
        "\"" + folders_.install + "VORNUNIN.EXE\" " + folders_.install + "INSTALLD.TXT";
    EXPECT_EQ(UninstallString(), inPlace);
    UninstallerRun run;
    ASSERT_NO_FATAL_FAILURE(RunUninstall(UninstallString(), run));
    EXPECT_EQ(run.exitCode, 0u) << run.summary;
    // It runs from the install folder: that and the maker's folder, which
    // hold nothing else, go with it at the next start.
    EXPECT_EQ(PendingRemovals(),
              (PathSet{Lower(folders_.install + "VORNUNIN.EXE"),
                       Lower(folders_.install.substr(0, folders_.install.size() - 1)),
                       Lower(ProgramFilesFolder() + "Brightmoss")}));
    ExpectMachineAsBefore(before, {});
    EXPECT_TRUE(FolderExists(blocker)) << "the blocking folder is not the installation's";

    ASSERT_TRUE(RestartWindows());
    EXPECT_EQ(PendingRemovals(), PathSet());
    EXPECT_EQ(ListMachine().paths, before.paths) << "after the next start";
}

TEST_F(Uninstall, OnlyWhatTheListRightlyNamesGoesAndFailuresAreNamed) {
    ASSERT_NO_FATAL_FAILURE(InstallWith(kEveryBoxUnticked));
    const std::string uninstaller = folders_.windows + "VORNUNIN.EXE";
    const std::string record = folders_.install + "INSTALLD.TXT";
    const std::string victim = "C:\\victim.txt";
    ASSERT_TRUE(WriteFileBytes(victim, "not the product's"));

    // Without a list, and with lists that are not this product's: a clear
    // message each, and nothing changes.
    ASSERT_TRUE(MakeFolders("C:\\Other"));
    ASSERT_TRUE(
        WriteFileBytes("C:\\Other\\INSTALLD.TXT",
                       ";Installed file list -- do not edit\r\n;Wed Apr 16 07:23:08 2008\r\n"
                       " INSTALLPATH:C:\\Other\\\r\n APPLICATION:Freshline\r\n " +
                           victim + "\r\n"));
    const struct {
        std::string arguments;
        const char* message; // a part of the one message
    } refusals[] = {
        {"", "Start it from the list of installed programs"},
        {"C:\\Nowhere\\INSTALLD.TXT", "could not be read"},
        {"C:\\Other\\INSTALLD.TXT", "lists the files of Freshline, not of Tessarine"},
        {victim, "is not the path of an installed-file list"},
    };
    const MachineListing before = ListMachine();
    for (const auto& r : refusals) {
        SCOPED_TRACE(r.arguments);
        UninstallerRun run;
        ASSERT_TRUE(RunUninstaller(uninstaller + " " + r.arguments, Confirmation::Yes, run))
            << run.error;
        EXPECT_EQ(run.exitCode, 3u);
        ASSERT_EQ(run.messages.size(), 1u);
        EXPECT_NE(run.messages[0].find(r.message), std::string::npos) << run.messages[0];
        EXPECT_NE(run.messages[0].find("Nothing has been removed."), std::string::npos);
        EXPECT_TRUE(run.summary.empty());
    }
    // No said to the question: nothing changes either.
    UninstallerRun declined;
    ASSERT_TRUE(RunUninstaller(UninstallString(), Confirmation::No, declined)) << declined.error;
    EXPECT_EQ(declined.exitCode, 2u);
    EXPECT_EQ(declined.messages.size(), 1u);
    const MachineListing unchanged = ListMachine();
    EXPECT_EQ(unchanged.paths, before.paths);
    EXPECT_EQ(unchanged.uninstallValues, before.uninstallValues);

    // Lines that lead out of the installation's folders, and two files that
    // cannot go: one held open, one read-only.
    std::string bytes;
    ASSERT_TRUE(ReadFileBytes(record, bytes));
    const struct {
        const char* line;
        const char* value; // as the question and the summary quote it
    } tampered[] = {
        {" C:\\Program Files\\Brightmoss\\Tessarine\\..\\..\\..\\victim.txt",
         "C:\\Program Files\\Brightmoss\\Tessarine\\..\\..\\..\\victim.txt"},
        {" ..\\..\\..\\victim.txt", "..\\..\\..\\victim.txt"},
        {" C:\\victim.txt", "C:\\victim.txt"},
        {" MKDIR:C:\\windows", "C:\\windows"},
        {" LINKPATH:C:\\victim.txt", "C:\\victim.txt"},
        {" GROUPNAME:..\\..\\Startup", "..\\..\\Startup"},
    };
    for (const auto& t : tampered)
        bytes += std::string(t.line) + "\r\n";
    ASSERT_TRUE(WriteFileBytes(record, bytes));
    const std::string held = folders_.install + "tsr.exe";
    const std::string readOnly = folders_.install + "readme.txt";
    ASSERT_TRUE(SetFileAttributesA(readOnly.c_str(), FILE_ATTRIBUTE_READONLY));
    HANDLE open = CreateFileA(held.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              0, nullptr);
    ASSERT_NE(open, INVALID_HANDLE_VALUE);
    // And a program of the product that is still running: it is asked to close.
    const std::string running = folders_.install + "clickme.exe";
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION program = {};
    std::string commandLine = "\"" + running + "\"";
    ASSERT_TRUE(CreateProcessA(nullptr, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr,
                               nullptr, &startup, &program));
    WaitForInputIdle(program.hProcess, kDefaultWaitMs);
    UninstallerRun run;
    RunUninstall(UninstallString(), run);
    CloseHandle(open);
    EXPECT_EQ(WaitForSingleObject(program.hProcess, 0), WAIT_OBJECT_0) << "still running";
    TerminateProcess(program.hProcess, 0);
    CloseHandle(program.hProcess);
    CloseHandle(program.hThread);
    EXPECT_EQ(run.exitCode, 1u);
    // The lines not followed are named before anything is removed.
    ASSERT_FALSE(run.messages.empty());
    for (const auto& t : tampered)
        EXPECT_NE(run.messages[0].find("\"" + std::string(t.value) + "\" - "), std::string::npos)
            << t.line << "\n"
            << run.messages[0];
    // Nothing is left to go at the next start but what was there: the held
    // file and the read-only one stay, named, and so do the list, the entry
    // and the uninstaller, so that another run can finish.
    for (const std::string& named :
         {held + " - it is in use by a program", running + "\r\n", readOnly + " - it is read-only",
          record + " - kept, so that running the uninstaller",
          std::string("the uninstall entry - kept"), uninstaller + " - kept"}) {
        EXPECT_NE(run.summary.find(named), std::string::npos) << named << "\n" << run.summary;
    }
    for (const auto& t : tampered) {
        EXPECT_NE(run.summary.find("\"" + std::string(t.value) + "\" - not followed"),
                  std::string::npos)
            << t.line << "\n"
            << run.summary;
    }
    EXPECT_NE(run.headline.find("run the uninstaller again"), std::string::npos) << run.headline;
    EXPECT_TRUE(FileExists(victim));
    EXPECT_TRUE(FolderExists("C:\\windows"));
    EXPECT_EQ(FilesIn(folders_.install),
              (std::vector<std::string>{"INSTALLD.TXT", "readme.txt", "tsr.exe"}));
    EXPECT_TRUE(RegistryKeyExists(HKEY_LOCAL_MACHINE, UninstallKey()));
    EXPECT_TRUE(FileExists(uninstaller));
    EXPECT_EQ(PendingRemovals(), PathSet());
}

} // namespace

TEST_F(Uninstall, InstallationBeforeTheRestartKeepsTheFilesThatWereScheduledToGo) {
    ASSERT_NO_FATAL_FAILURE(InstallWith(kEveryBoxUnticked));
    UninstallerRun run;
    ASSERT_NO_FATAL_FAILURE(RunUninstall(UninstallString(), run));
    ASSERT_EQ(PendingRemovals().count(Uninstaller()), 1u)
        << "the uninstaller waits for the restart";

    // Installed again before that restart: the new uninstaller lies where
    // the old one was scheduled to go, and must outlive the restart.
    ASSERT_NO_FATAL_FAILURE(InstallWith(kEveryBoxUnticked));
    EXPECT_EQ(PendingRemovals().count(Uninstaller()), 0u) << Joined(PendingRemovals());
    ASSERT_TRUE(RestartWindows());
    EXPECT_TRUE(FileExists(folders_.windows + "VORNUNIN.EXE"));
    UninstallerRun again;
    ASSERT_NO_FATAL_FAILURE(RunUninstall(UninstallString(), again));
    EXPECT_EQ(again.exitCode, 0u) << again.summary;
}
