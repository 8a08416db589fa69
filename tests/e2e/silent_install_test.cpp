// Unattended installations ("/S"): the same installation as a default walk
// through the wizard, with no window of the installer ever shown, and an exit
// status that says what happened.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "install_failure_fixture.h"
#include "resources/resource_ids.h"

namespace {

// Travels through the LPARAM of EnumWindows to NoteVisibleWindow. It owns nothing: seen points at
// the set in a SilentRun, which has to outlive the enumeration.
struct WindowWatch {
    DWORD process;
    std::set<std::string>* seen;
};

// EnumWindows hands over the top-level windows of the whole desktop, so the process id picks out
// the installer's own. TRUE keeps the enumeration going. As the names go into a set, a window met
// in many rounds is reported once.
BOOL CALLBACK NoteVisibleWindow(HWND window, LPARAM watch) {
    const WindowWatch& w = *reinterpret_cast<const WindowWatch*>(watch);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process == w.process && IsWindowVisible(window)) {
        char windowClass[64] = "", title[128] = "";
        GetClassNameA(window, windowClass, sizeof windowClass);
        GetWindowTextA(window, title, sizeof title);
        w.seen->insert(std::string(windowClass) + " \"" + title + "\"");
    }
    return TRUE;
}

// Runs an installer unattended to its end, watching every top-level window
// of its process while it runs.
struct SilentRun {
    InstallerRun run;
    // Stays STILL_ACTIVE (259) when the run stops before the status is read, so it cannot pass for
    // one of the statuses the tests expect, 0 to 7.
    DWORD exitCode = STILL_ACTIVE;
    std::set<std::string> windowsShown;
};

::testing::AssertionResult RunSilently(const std::string& arguments, SilentRun& silent,
                                       const std::string& exePath = "") {
    // An empty exePath means the installer the runner names; a test that has altered a copy passes
    // that copy's path.
    const std::string exe = exePath.empty() ? InstallerExePath() : exePath;
    if (!StartInstaller(silent.run, exe, arguments))
        return ::testing::AssertionFailure() << silent.run.error;
    WindowWatch watch = {silent.run.process.dwProcessId, &silent.windowsShown};
    const DWORD start = GetTickCount();
    // The wait is also the pause between two looks at the desktop. At 5 ms it is short enough that
    // a window shown for a moment is likely to be noticed, and the loop ends as soon as the
    // process does.
    while (WaitForSingleObject(silent.run.process.hProcess, 5) == WAIT_TIMEOUT) {
        EnumWindows(NoteVisibleWindow, reinterpret_cast<LPARAM>(&watch));
        // Unsigned subtraction keeps the elapsed time right even when the tick count wraps to zero
        // during the run.
        if (GetTickCount() - start > kInstallWaitMs) {
            CloseInstaller(silent.run);
            return ::testing::AssertionFailure() << "the installer did not end";
        }
    }
    // Asked for after the wait has seen the process end, so this is its final status and not
    // STILL_ACTIVE.
    GetExitCodeProcess(silent.run.process.hProcess, &silent.exitCode);
    CloseInstaller(silent.run);
    return ::testing::AssertionSuccess();
}

// Puts each text on an indented line of its own for a failure message; an empty set gives an empty
// string.
std::string Joined(const std::set<std::string>& texts) {
    std::string joined;
    for (const std::string& text : texts)
        joined += "\n    " + text;
    return joined;
}

// Adds the checks that unattended runs share. They read the inherited folders_ and members_, so a
// test that installs elsewhere changes those before it calls a check.
class SilentInstall : public InstallFailure {
  protected:
    // What a complete default installation leaves, apart from the finishing
    // actions, which an unattended one does not run.
    void ExpectCompleteInstallation() {
        const std::vector<std::string> log = ReadLinesOf(folders_.install + "InstallLog.txt");
        std::vector<ExpectedLine> expected = ExpectedLogHead(members_, folders_);
        for (const ExpectedLine& line : ExpectedSequenceTail())
            expected.push_back(line);
        EXPECT_TRUE(LinesMatch(log, 0, expected));
        // Compared as well as the lines, so that a log with additional lines after the expected
        // ones fails too.
        EXPECT_EQ(log.size(), expected.size()) << "lines in the log";
        ExpectCompleteRecord(ReadLinesOf(folders_.install + "INSTALLD.TXT"));
        ExpectFilesInPlace();
        ExpectUninstallEntry();
        ExpectProfileItems();
        ExpectGroupAndShortcuts();
    }
    void ExpectNoWindow(const SilentRun& silent) const {
        EXPECT_TRUE(silent.windowsShown.empty())
            << "windows of the installer:" << Joined(silent.windowsShown);
    }
    // Looks in the three places an installation would mark: the install folder, the uninstall key
    // in the registry and the uninstaller in the Windows folder.
    void ExpectNothingInstalled() const {
        EXPECT_FALSE(FolderExists(folders_.install)) << folders_.install;
        EXPECT_FALSE(RegistryKeyExists(HKEY_LOCAL_MACHINE, UninstallKey()));
        EXPECT_FALSE(FileExists(folders_.windows + "VORNUNIN.EXE"));
    }
};

// Uses the small "/s" where the other tests write "/S", so it also shows that the case of the
// switch does not matter.
TEST_F(SilentInstall, DefaultInstallationLeavesWhatTheWizardLeavesWithoutAWindow) {
    SilentRun silent;
    ASSERT_TRUE(RunSilently("/s", silent));
    EXPECT_EQ(silent.exitCode, 0u);
    ExpectNoWindow(silent);
    ExpectCompleteInstallation();
    EXPECT_FALSE(IsProgramRunning("showcard.exe")) << "the ad viewer is a finishing action";
}

TEST_F(SilentInstall, FolderWithBlanksAndAccentsWithoutShortcutsAndALogCopy) {
    // The folder takes the rest of the line, blanks and code page 1252
    // letters included, unquoted.
    const std::string folder = "C:\\Program Files\\Caf\xE9 Tessarine \xC0 la carte\\";
    folders_.install = folder;
    // Worked out from folders_, so it has to be made again after the install folder has changed.
    // Together with shortcutsTicked_ it brings the expectations in line with the command line
    // below.
    placed_ = PlaceMembers(members_, folders_);
    shortcutsTicked_ = false;
    SilentRun silent;
    // /D= stands last because it swallows the rest of the line; a switch after it would become
    // part of the folder name. The folder is passed without its final backslash, while
    // folders_.install keeps it for joining file names.
    ASSERT_TRUE(RunSilently("/NODESKTOP /S /nostartmenu /LOG=C:\\silent.log /D=" +
                                folder.substr(0, folder.size() - 1),
                            silent));
    EXPECT_EQ(silent.exitCode, 0u);
    ExpectNoWindow(silent);
    ExpectCompleteInstallation();
    std::string log, copy;
    ASSERT_TRUE(ReadFileBytes(folder + "InstallLog.txt", log));
    ASSERT_TRUE(ReadFileBytes("C:\\silent.log", copy));
    // The copy must equal the log byte for byte, so it has to include the last lines written.
    EXPECT_EQ(copy, log);
}

TEST_F(SilentInstall, ACommandLineItDoesNotUnderstandInstallsNothing) {
    // Each row holds one mistake: an unknown switch, a folder that is not a whole path, and a
    // character a folder name cannot have. The reason is the start of the log line it must
    // produce.
    const struct {
        const char* arguments;
        const char* reason;
    } rows[] = {
        {"/S /X /LOG=C:\\refused.log", "Unknown switch: /X"},
        {"/S /LOG=C:\\refused.log /D=Tessarine", "/D= must name a whole path"},
        {"/S /LOG=C:\\refused.log /D=C:\\a|b", "/D= names a folder with a character"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.arguments);
        SilentRun silent;
        ASSERT_TRUE(RunSilently(row.arguments, silent));
        EXPECT_EQ(silent.exitCode, 1u);
        ExpectNoWindow(silent);
        ExpectNothingInstalled();
        const std::vector<std::string> log = ReadLinesOf("C:\\refused.log");
        // The rows share one log file, so exactly three lines also shows that each run starts the
        // log afresh; appending would give six at the second row. The assertion guards log[0] and
        // log[2] below.
        ASSERT_EQ(log.size(), 3u);
        EXPECT_EQ(log[0], "Installation log for Tessarine");
        // Compares as many characters as the reason has, 18 for "Unknown switch: /X", so the line
        // may go on after it.
        EXPECT_EQ(log[2].compare(0, std::string(row.reason).size(), row.reason), 0) << log[2];
    }
}

// Three failures one after the other on the same machine. The blocked uninstaller comes last,
// because the folder made for it stays and would also stand in the way of a later run.
TEST_F(SilentInstall, FailuresEndWithTheirOwnStatusAndTheirTextInTheLog) {
    // An install folder that cannot be made (a file stands in its path): the
    // log goes to the file the line names, as the install folder has none.
    ASSERT_TRUE(WriteFileBytes("C:\\blocker", "a file"));
    SilentRun silent;
    ASSERT_TRUE(RunSilently("/S /LOG=C:\\failed.log /D=C:\\blocker\\Tessarine", silent));
    EXPECT_EQ(silent.exitCode, 4u);
    ExpectNoWindow(silent);
    std::string log;
    ASSERT_TRUE(ReadFileBytes("C:\\failed.log", log));
    EXPECT_NE(log.find("the installation path you selected could not be created"),
              std::string::npos)
        << log;

    // A damaged payload.
    std::string exe, payload;
    ASSERT_TRUE(ReadFileBytes(InstallerExePath(), exe));
    ASSERT_TRUE(ReadFileBytes(PayloadZipPath(), payload));
    // The first 1024 bytes of the payload serve to find where it lies inside the installer.
    const size_t at = exe.find(payload.substr(0, 1024));
    ASSERT_NE(at, std::string::npos) << "the payload is not in the installer";
    // Flips one bit in the middle of the payload and leaves the file's length alone. With a
    // payload of 1,000,000 bytes at offset 50,000, the byte changed is 550,000.
    exe[at + payload.size() / 2] ^= 0x01;
    ASSERT_TRUE(MakeFolders("C:\\robot"));
    ASSERT_TRUE(WriteFileBytes("C:\\robot\\TessarineSetup.exe", exe));
    SilentRun damaged;
    ASSERT_TRUE(RunSilently("/S", damaged, "C:\\robot\\TessarineSetup.exe"));
    EXPECT_EQ(damaged.exitCode, 2u);
    ExpectNoWindow(damaged);
    ExpectNothingUnpacked(DamagedPayloadText(), TempFolder() + "VORN*.TMP");

    // A required move that fails: a folder where the uninstaller must go.
    ASSERT_TRUE(MakeFolders(folders_.windows + "VORNUNIN.EXE"));
    SilentRun moved;
    ASSERT_TRUE(RunSilently("/S", moved));
    EXPECT_EQ(moved.exitCode, 6u);
    ExpectNoWindow(moved);
    // With its place in the Windows folder taken, the uninstaller is expected to stay in the
    // install folder, and the uninstall entry to name it there.
    ExpectUninstallEntry(Uninstaller::InInstallFolder);
    const std::vector<std::string> lines = ReadLinesOf(folders_.install + "InstallLog.txt");
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), LogLinesOf(kFilesNotMovedText).back().text);
}

TEST_F(SilentInstall, AMemberThatCannotBeWrittenEndsWithItsStatus) {
    // The old readme held open, shared with nobody, by another program.
    const std::string held = folders_.install + "readme.txt";
    ASSERT_TRUE(MakeFolders(folders_.install));
    ASSERT_TRUE(WriteFileBytes(held, "the earlier readme"));
    // Share mode 0 makes every other attempt to open the file fail until the handle is closed, so
    // the installer cannot replace it.
    HANDLE holder = CreateFileA(held.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    SilentRun silent;
    // The result is kept and asserted after CloseHandle, because a failing ASSERT_TRUE returns
    // from the test at once and would leave the file held.
    const ::testing::AssertionResult ran = RunSilently("/S", silent);
    CloseHandle(holder);
    ASSERT_TRUE(ran);
    EXPECT_EQ(silent.exitCode, 5u);
    ExpectNoWindow(silent);
    const std::vector<std::string> log = ReadLinesOf(folders_.install + "InstallLog.txt");
    EXPECT_NE(std::find(log.begin(), log.end(), "Can't create readme.txt"), log.end());
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), LogLinesOf(kExtractionFailedText).back().text);
    ExpectUninstallEntry(Uninstaller::InInstallFolder);
}

// Built on VolumeFault rather than SilentInstall, so the windows are checked directly. The full
// volume is S: and the read-only one R:.
TEST_F(VolumeFault, UnattendedInstallationsOnAFullAndOnAReadOnlyVolume) {
    SilentRun full;
    ASSERT_TRUE(RunSilently("/S /D=S:\\Tessarine", full));
    EXPECT_EQ(full.exitCode, 3u) << "not enough space";
    EXPECT_TRUE(full.windowsShown.empty()) << Joined(full.windowsShown);

    SilentRun readOnly;
    // The log is sent to drive C: because the install folder on R: cannot take one.
    ASSERT_TRUE(RunSilently("/S /LOG=C:\\read-only.log /D=R:\\Tessarine", readOnly));
    EXPECT_EQ(readOnly.exitCode, 4u) << "nothing can be written into the folder";
    EXPECT_TRUE(readOnly.windowsShown.empty()) << Joined(readOnly.windowsShown);
    std::string log;
    ASSERT_TRUE(ReadFileBytes("C:\\read-only.log", log));
    EXPECT_NE(log.find("Can't create tsr.exe"), std::string::npos) << log;
    EXPECT_TRUE(FilesIn("R:\\Tessarine").empty());
}

TEST_F(SilentInstall, OneInstallationAtATime) {
    // The wizard of one installer is open: another, unattended, installs
    // nothing and says why in its status; another with a window tells the user.
    ASSERT_NO_FATAL_FAILURE(Launch());
    SilentRun silent;
    ASSERT_TRUE(RunSilently("/S", silent));
    // Status 7 stands for another installation in progress, with a window or without.
    EXPECT_EQ(silent.exitCode, 7u);
    ExpectNoWindow(silent);
    EXPECT_FALSE(FolderExists(folders_.install));

    // Started without /S, so it may show its message box; the text is compared from the messages
    // gathered during the run.
    InstallerRun second;
    ASSERT_TRUE(StartInstaller(second, InstallerExePath(), "")) << second.error;
    ASSERT_TRUE(WaitForInstallerExit(second, kDefaultWaitMs)) << second.error;
    EXPECT_EQ(second.exitCode, 7u);
    EXPECT_EQ(second.messages,
              std::vector<std::string>{"Another installation of Tessarine is running. Please "
                                       "wait until it has finished, then run this installer "
                                       "again."});
    CloseInstaller(second);

    // Once the first has ended, an unattended one installs.
    ASSERT_NO_FATAL_FAILURE(Click(IDC_QUIT));
    // The first installer must be gone before the next starts, or that one would be turned away
    // with status 7 as well. The macro is needed because a fatal failure inside a helper ends the
    // helper, not the test.
    ASSERT_NO_FATAL_FAILURE(ExpectEnded());
    SilentRun after;
    ASSERT_TRUE(RunSilently("/S", after));
    EXPECT_EQ(after.exitCode, 0u);
}

} // namespace
