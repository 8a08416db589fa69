// Unattended removal: the uninstaller started with the entry's
// QuietUninstallString, as a management tool starts it, shows no window at
// all and says through its exit status alone how it went.
#include <gtest/gtest.h>

#include "uninstall_fixture.h"

namespace {

class QuietUninstall : public UninstallScenario {
  protected:
    std::string QuietUninstallString() const {
        std::string data;
        EXPECT_TRUE(
            ReadRegistryString(HKEY_LOCAL_MACHINE, UninstallKey(), "QuietUninstallString", data));
        if (!data.empty() && data.back() == '\0') data.pop_back();
        return data;
    }

    // Runs the command line; the robot would answer any window it showed.
    void RunQuietly(const std::string& commandLine, DWORD exitCode) {
        UninstallerRun run;
        ASSERT_TRUE(RunUninstaller(commandLine, Confirmation::No, run)) << run.error;
        EXPECT_EQ(run.exitCode, exitCode) << commandLine;
        EXPECT_EQ(run.messages, std::vector<std::string>()) << commandLine;
        EXPECT_EQ(run.summary, "") << commandLine;
    }
};

// The sizes of the files that are there now and were not before.
unsigned long long BytesAdded(const PathSet& before, const PathSet& after) {
    unsigned long long bytes = 0;
    for (const std::string& path : Minus(after, before)) {
        if (path.back() == '\\') continue;
        WIN32_FILE_ATTRIBUTE_DATA data;
        if (GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data))
            bytes +=
                (static_cast<unsigned long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    }
    return bytes;
}

TEST_F(QuietUninstall, TheEntryTellsTheInstallationAndItsQuietCommandRemovesItWhole) {
    const MachineListing before = ListMachine();
    ASSERT_NO_FATAL_FAILURE(InstallWith({}));
    ExpectUninstallEntry();
    EXPECT_EQ(QuietUninstallString(),
              folders_.windows + "VORNUNIN.EXE /S " + folders_.install + "INSTALLD.TXT");

    // What the list of installed programs shows as the size is what the
    // installation put on the disk.
    DWORD kibibytes = 0;
    ASSERT_TRUE(ReadRegistryNumber(UninstallKey(), "EstimatedSize", kibibytes));
    const double installed = static_cast<double>(BytesAdded(before.paths, ListMachine().paths));
    ASSERT_GT(installed, 0.0);
    EXPECT_NEAR(kibibytes * 1024.0, installed, installed / 100)
        << kibibytes << " KiB for " << installed << " bytes";

    // The card viewer that the installer started still shows: it is closed
    // without a word too.
    EXPECT_TRUE(IsProgramRunning("showcard.exe"));
    ASSERT_NO_FATAL_FAILURE(RunQuietly(QuietUninstallString(), 0));
    EXPECT_FALSE(IsProgramRunning("showcard.exe"));
    EXPECT_EQ(PendingRemovals(), PathSet{Uninstaller()});
    ExpectMachineAsBefore(before, {});
}

TEST_F(QuietUninstall, RefusalsAndLeftoversAreSaidByTheExitStatusAlone) {
    ASSERT_NO_FATAL_FAILURE(InstallWith(kEveryBoxUnticked));
    const std::string uninstaller = folders_.windows + "VORNUNIN.EXE";
    ASSERT_TRUE(MakeFolders("C:\\Other"));
    ASSERT_TRUE(
        WriteFileBytes("C:\\Other\\INSTALLD.TXT",
                       ";Installed file list -- do not edit\r\n;Wed Apr 16 07:23:08 2008\r\n"
                       " INSTALLPATH:C:\\Other\\\r\n APPLICATION:Freshline\r\n"));
    const MachineListing installed = ListMachine();
    for (const char* arguments :
         {"/S", "/s C:\\Nowhere\\INSTALLD.TXT", "/S C:\\Other\\INSTALLD.TXT", "/S C:\\windows"}) {
        ASSERT_NO_FATAL_FAILURE(RunQuietly(uninstaller + " " + arguments, 3));
    }
    EXPECT_EQ(ListMachine().paths, installed.paths);

    // The switch after the list's path, in small letters, does the same; a
    // file of the user's keeps its folder, and the status says so.
    const std::string notes = folders_.install + "My notes.txt";
    ASSERT_TRUE(WriteFileBytes(notes, "mine"));
    ASSERT_NO_FATAL_FAILURE(RunQuietly(UninstallString() + " /s", 1));
    EXPECT_TRUE(FileExists(notes));
    EXPECT_FALSE(FileExists(folders_.install + "tsr.exe"));
    EXPECT_FALSE(RegistryKeyExists(HKEY_LOCAL_MACHINE, UninstallKey()));
}

} // namespace
