// Install and uninstall round trips, each from a fresh machine: the
// installation is made with the wizard, the uninstaller is started with the
// command line that the uninstall entry holds, as the list of installed
// programs starts it, and the machine is then compared with a listing taken
// before the installation: files, folders (the profile, the shortcuts and
// the group's folder among them) and the values under the uninstall key.
// Only the user's own files, with their folders, and what is scheduled for
// removal at the next start may remain.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "installation_fixture.h"
#include "resources/resource_ids.h"
#include "stand_ins.h"
#include "uninstaller_robot.h"

#include <shlobj.h>

namespace {

const char kUninstallRoot[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
const char kSessionManager[] = "SYSTEM\\CurrentControlSet\\Control\\Session Manager";

using PathSet = std::set<std::string>;

std::string Lower(std::string text) {
    CharLowerBuffA(&text[0], static_cast<DWORD>(text.size()));
    return text;
}

// Every file and folder below a folder, in lower case (the file system
// ignores case), folders ending in a backslash.
void ListTree(const std::string& folder, PathSet& paths) {
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((folder + "*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
        const std::string name = found.cFileName;
        if (name == "." || name == "..") continue;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            paths.insert(Lower(folder + name + "\\"));
            if (!(found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
                ListTree(folder + name + "\\", paths);
        } else {
            paths.insert(Lower(folder + name));
        }
    } while (FindNextFileA(search, &found));
    FindClose(search);
}

// Every value below a registry key as "key\name=data".
void ListValues(HKEY root, const std::string& key, std::map<std::string, std::string>& values) {
    HKEY opened;
    if (RegOpenKeyExA(root, key.c_str(), 0, KEY_READ, &opened) != ERROR_SUCCESS) return;
    char name[512];
    BYTE data[4096];
    for (DWORD i = 0;; ++i) {
        DWORD nameSize = sizeof name, dataSize = sizeof data, type = 0;
        if (RegEnumValueA(opened, i, name, &nameSize, nullptr, &type, data, &dataSize) !=
            ERROR_SUCCESS)
            break;
        values[key + "\\" + name] = std::string(reinterpret_cast<char*>(data), dataSize);
    }
    std::vector<std::string> subkeys;
    for (DWORD i = 0;; ++i) {
        DWORD nameSize = sizeof name;
        if (RegEnumKeyExA(opened, i, name, &nameSize, nullptr, nullptr, nullptr, nullptr) !=
            ERROR_SUCCESS)
            break;
        subkeys.push_back(name);
    }
    RegCloseKey(opened);
    for (const std::string& subkey : subkeys)
        ListValues(root, key + "\\" + subkey, values);
}

// Paths whose removal is scheduled for the next start, in lower case.
PathSet PendingRemovals() {
    PathSet paths;
    std::string data;
    if (!ReadRegistryString(HKEY_LOCAL_MACHINE, kSessionManager, "PendingFileRenameOperations",
                            data))
        return paths;
    // Pairs of NUL-terminated strings: "\??\source", then an empty destination.
    std::vector<std::string> strings;
    for (size_t at = 0; at < data.size();) {
        const size_t end = data.find('\0', at);
        strings.push_back(data.substr(at, end - at));
        if (end == std::string::npos) break;
        at = end + 1;
    }
    for (size_t i = 0; i + 1 < strings.size(); i += 2) {
        std::string source = strings[i];
        if (source.compare(0, 4, "\\??\\") == 0) source.erase(0, 4);
        if (strings[i + 1].empty()) paths.insert(Lower(source));
    }
    return paths;
}

// What Windows does with the scheduled removals when it next starts: Wine's
// restart carries them out.
bool RestartWindows() {
    char command[] = "wineboot.exe -r";
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    if (!CreateProcessA(nullptr, command, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process))
        return false;
    const bool ended = WaitForSingleObject(process.hProcess, 60000) == WAIT_OBJECT_0;
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    return ended;
}

struct MachineListing {
    PathSet paths;
    std::map<std::string, std::string> uninstallValues;
};

PathSet Minus(const PathSet& a, const PathSet& b) {
    PathSet out;
    std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::inserter(out, out.end()));
    return out;
}

std::string Joined(const PathSet& paths) {
    std::string text;
    for (const std::string& p : paths)
        text += "\n    " + p;
    return text.empty() ? " (none)" : text;
}

class Uninstall : public InstallationScenario {
  protected:
    MachineListing ListMachine() const {
        MachineListing listing;
        ListTree("C:\\", listing.paths);
        // The system's own scratch space comes and goes as programs run.
        const std::string temp = Lower(TempFolder());
        for (auto it = listing.paths.begin(); it != listing.paths.end();)
            it = it->compare(0, temp.size(), temp) == 0 ? listing.paths.erase(it) : std::next(it);
        ListValues(HKEY_LOCAL_MACHINE, kUninstallRoot, listing.uninstallValues);
        return listing;
    }

    // The wizard into the installation with the options page's boxes set as given.
    void InstallWith(bool whatsNew, bool startMenu, bool desktop, const std::string& folder = "") {
        ASSERT_NO_FATAL_FAILURE(Launch());
        for (int page = kWelcomePage; page < kReadyPage; ++page) {
            if (page == kInstallFolderPage && !folder.empty()) {
                ASSERT_TRUE(SetEditText(IDC_INSTALL_PATH, folder));
            }
            if (page == kAgreementPage) {
                ASSERT_NO_FATAL_FAILURE(Click(IDC_AGREE));
            }
            if (page == kOptionsPage) {
                const struct {
                    int id;
                    bool wanted;
                } boxes[] = {
                    {IDC_WHATS_NEW, whatsNew}, {IDC_START_MENU, startMenu}, {IDC_DESKTOP, desktop}};
                for (const auto& box : boxes)
                    if (IsControlChecked(run_, box.id) != box.wanted) {
                        ASSERT_NO_FATAL_FAILURE(Click(box.id));
                    }
            }
            ASSERT_NO_FATAL_FAILURE(NextTo(kPageControls[page + 1]));
        }
        ASSERT_NO_FATAL_FAILURE(InstallFromReadyPage());
        CloseInstaller(run_);
    }

    bool SetEditText(int id, const std::string& text) {
        HWND edit = GetDlgItem(run_.wizard, id);
        DWORD_PTR result = 0;
        return edit &&
               SendMessageTimeoutA(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()),
                                   SMTO_NORMAL, kDefaultWaitMs, &result);
    }

    std::string UninstallString() const {
        std::string data;
        EXPECT_TRUE(
            ReadRegistryString(HKEY_LOCAL_MACHINE, UninstallKey(), "UninstallString", data));
        if (!data.empty() && data.back() == '\0') data.pop_back();
        return data;
    }

    void RunUninstall(const std::string& commandLine, UninstallerRun& run) {
        ASSERT_TRUE(RunUninstaller(commandLine, true, run)) << run.error;
        SCOPED_TRACE(run.summary);
        ASSERT_EQ(run.messages.size(), 1u) << "one question, nothing more";
        EXPECT_NE(run.messages[0].find("remove Tessarine by Brightmoss"), std::string::npos)
            << run.messages[0];
        EXPECT_FALSE(run.summary.empty()) << "no summary was shown";
    }

    // After the uninstallation the machine holds what it held before, plus
    // the expected leftovers and what goes at the next start; nothing that
    // was there before has gone, and the uninstall key is as it was.
    void ExpectMachineAsBefore(const MachineListing& before, const PathSet& leftovers) const {
        const MachineListing after = ListMachine();
        const PathSet pending = PendingRemovals();
        PathSet added = Minus(after.paths, before.paths);
        PathSet unexplained;
        for (const std::string& p : added) {
            std::string bare = p;
            if (bare.back() == '\\') bare.pop_back();
            if (!leftovers.count(p) && !pending.count(bare)) unexplained.insert(p);
        }
        EXPECT_TRUE(unexplained.empty()) << "left behind:" << Joined(unexplained);
        EXPECT_EQ(Minus(leftovers, after.paths), PathSet()) << "expected to stay";
        EXPECT_EQ(Minus(before.paths, after.paths), PathSet()) << "removed, though not installed";
        EXPECT_EQ(after.uninstallValues, before.uninstallValues)
            << "values under the uninstall key";
    }

    std::string Uninstaller() const { return Lower(folders_.windows + "VORNUNIN.EXE"); }

    std::string GroupFolder() const {
        char path[MAX_PATH] = "";
        SHGetFolderPathA(nullptr, CSIDL_PROGRAMS, nullptr, 0, path);
        return std::string(path) + "\\Tessarine\\";
    }

    // While the installer's group step is a stand-in, the group is made here
    // as Program Manager makes it (a folder of shortcuts) and recorded as the
    // installer records it.
    void MakeGroupUntilTheInstallerDoes() {
        if (kProgramGroupBuilt) return;
        ASSERT_TRUE(MakeFolders(GroupFolder()));
        ASSERT_TRUE(WriteFileBytes(GroupFolder() + "Click Me.lnk", "L"));
        ASSERT_TRUE(WriteFileBytes(GroupFolder() + "Tessarine.lnk", "L"));
        std::string record;
        ASSERT_TRUE(ReadFileBytes(folders_.install + "INSTALLD.TXT", record));
        ASSERT_TRUE(
            WriteFileBytes(folders_.install + "INSTALLD.TXT", record + " GROUPNAME:Tessarine\r\n"));
    }
};

TEST_F(Uninstall, DefaultInstallationGoesAndTheUsersFileStaysWithItsFolder) {
    const MachineListing before = ListMachine();
    ASSERT_NO_FATAL_FAILURE(InstallWith(true, true, true));
    ASSERT_NO_FATAL_FAILURE(MakeGroupUntilTheInstallerDoes());
    const std::string notes = folders_.install + "My notes.txt";
    ASSERT_TRUE(WriteFileBytes(notes, "mine"));
    // A file of the user's in the group: Program Manager would delete it
    // with the group, so only the group's shortcuts go.
    const std::string groupNotes = GroupFolder() + "Group notes.txt";
    ASSERT_TRUE(WriteFileBytes(groupNotes, "mine too"));

    // The card viewer that the installer started at its end still shows.
    EXPECT_EQ(IsProgramRunning("showcard.exe"), kOffersBuilt);
    const std::string commandLine = UninstallString();
    UninstallerRun run;
    ASSERT_NO_FATAL_FAILURE(RunUninstall(commandLine, run));
    EXPECT_FALSE(IsProgramRunning("showcard.exe"));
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
    ASSERT_TRUE(RunUninstaller(commandLine, true, again)) << again.error;
    EXPECT_EQ(again.exitCode, 2u);
    ASSERT_EQ(again.messages.size(), 1u);
    EXPECT_NE(again.messages[0].find("could not be read"), std::string::npos) << again.messages[0];
    EXPECT_NE(again.messages[0].find("Nothing has been removed."), std::string::npos);
    EXPECT_TRUE(again.summary.empty());
    EXPECT_EQ(ListMachine().paths, between.paths);
}

TEST_F(Uninstall, InstallationWithEveryOptionUntickedGoesWhole) {
    const MachineListing before = ListMachine();
    ASSERT_NO_FATAL_FAILURE(InstallWith(false, false, false));
    ASSERT_NO_FATAL_FAILURE(MakeGroupUntilTheInstallerDoes());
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
    ASSERT_NO_FATAL_FAILURE(InstallWith(true, true, true));
    PathSet first;
    ListTree(ProgramFilesFolder() + "Brightmoss\\", first);
    first.insert(Lower(ProgramFilesFolder() + "Brightmoss\\"));

    const std::string other = "C:\\Other Place\\Tessarine\\";
    ASSERT_NO_FATAL_FAILURE(InstallWith(true, true, true, "C:\\Other Place\\Tessarine"));
    EXPECT_EQ(UninstallString(), folders_.windows + "VORNUNIN.EXE " + other + "INSTALLD.TXT");
    ASSERT_TRUE(FileExists(other + "tsr.exe"));

    UninstallerRun run;
    ASSERT_NO_FATAL_FAILURE(RunUninstall(UninstallString(), run));
    EXPECT_EQ(run.exitCode, 0u) << run.summary;
    EXPECT_FALSE(FolderExists("C:\\Other Place")) << "the second install folder's parent";
    // The first installation's folder is not the second list's to remove.
    PathSet kept;
    ListTree(ProgramFilesFolder() + "Brightmoss\\", kept);
    kept.insert(Lower(ProgramFilesFolder() + "Brightmoss\\"));
    EXPECT_EQ(kept, first);
    ExpectMachineAsBefore(before, first);
}

TEST_F(Uninstall, InstallationWhoseRequiredMoveFailedGoesAsFarAsItsListReaches) {
    // As the failure scenario makes it: a folder where the uninstaller must go.
    const std::string blocker = folders_.windows + "VORNUNIN.EXE";
    ASSERT_TRUE(MakeFolders(blocker));
    const MachineListing before = ListMachine();
    ASSERT_NO_FATAL_FAILURE(StartInstallation());
    ASSERT_NO_FATAL_FAILURE(ExpectEnded(kInstallWaitMs));
    CloseInstaller(run_);

    // The entry names the uninstaller where it never arrived; it is still in
    // the install folder, with the list.
    UninstallerRun run;
    EXPECT_FALSE(RunUninstaller(UninstallString(), true, run)) << "started a folder";
    const std::string inPlace =
        folders_.install + "VORNUNIN.EXE " + folders_.install + "INSTALLD.TXT";
    ASSERT_NO_FATAL_FAILURE(RunUninstall(inPlace, run));
    EXPECT_EQ(run.exitCode, 0u) << run.summary;
    // It runs from the install folder: that and the maker's folder go with
    // it at the next start.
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
    ASSERT_NO_FATAL_FAILURE(InstallWith(false, false, false));
    const std::string uninstaller = folders_.windows + "VORNUNIN.EXE";
    const std::string record = folders_.install + "INSTALLD.TXT";
    const std::string victim = "C:\\victim.txt";
    ASSERT_TRUE(WriteFileBytes(victim, "not the product's"));

    // Without a list, and with lists that are not this product's: a clear
    // message each, and nothing changes.
    ASSERT_TRUE(MakeFolders("C:\\Other"));
    ASSERT_TRUE(WriteFileBytes("C:\\Other\\INSTALLD.TXT",
                               ";Installed file list -- do not edit\r\n INSTALLPATH:C:\\Other\\\r\n"
                               " APPLICATION:Freshline\r\n " +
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
        ASSERT_TRUE(RunUninstaller(uninstaller + " " + r.arguments, true, run)) << run.error;
        EXPECT_EQ(run.exitCode, 2u);
        ASSERT_EQ(run.messages.size(), 1u);
        EXPECT_NE(run.messages[0].find(r.message), std::string::npos) << run.messages[0];
        EXPECT_NE(run.messages[0].find("Nothing has been removed."), std::string::npos);
        EXPECT_TRUE(run.summary.empty());
    }
    // No said to the question: nothing changes either.
    UninstallerRun declined;
    ASSERT_TRUE(RunUninstaller(UninstallString(), false, declined)) << declined.error;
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
        const char* value; // as the summary quotes it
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
    // The file in use goes at the next start, the read-only one stays.
    for (const std::string& named :
         {"Removed when Windows next starts (2):\r\n    " + held + " - it is in use by a program",
          running + "\r\n", readOnly + " - it is read-only",
          folders_.install + " - the folder still holds readme.txt"}) {
        EXPECT_NE(run.summary.find(named), std::string::npos) << named << "\n" << run.summary;
    }
    for (const auto& t : tampered) {
        EXPECT_NE(run.summary.find("\"" + std::string(t.value) + "\" - not followed"),
                  std::string::npos)
            << t.line << "\n"
            << run.summary;
    }
    EXPECT_TRUE(FileExists(victim));
    EXPECT_TRUE(FolderExists("C:\\windows"));
    EXPECT_EQ(FilesIn(folders_.install), (std::vector<std::string>{"readme.txt", "tsr.exe"}));
    EXPECT_FALSE(FileExists(record));
    EXPECT_FALSE(RegistryKeyExists(HKEY_LOCAL_MACHINE, UninstallKey()));
    EXPECT_EQ(PendingRemovals(), (PathSet{Lower(held), Uninstaller()}));
}

} // namespace

TEST_F(Uninstall, InstallationBeforeTheRestartKeepsTheFilesThatWereScheduledToGo) {
    ASSERT_NO_FATAL_FAILURE(InstallWith(false, false, false));
    UninstallerRun run;
    ASSERT_NO_FATAL_FAILURE(RunUninstall(UninstallString(), run));
    ASSERT_EQ(PendingRemovals().count(Uninstaller()), 1u)
        << "the uninstaller waits for the restart";

    // Installed again before that restart: the new uninstaller lies where
    // the old one was scheduled to go, and must outlive the restart.
    ASSERT_NO_FATAL_FAILURE(InstallWith(false, false, false));
    EXPECT_EQ(PendingRemovals().count(Uninstaller()), 0u) << Joined(PendingRemovals());
    ASSERT_TRUE(RestartWindows());
    EXPECT_TRUE(FileExists(folders_.windows + "VORNUNIN.EXE"));
    UninstallerRun again;
    ASSERT_NO_FATAL_FAILURE(RunUninstall(UninstallString(), again));
    EXPECT_EQ(again.exitCode, 0u) << again.summary;
}
