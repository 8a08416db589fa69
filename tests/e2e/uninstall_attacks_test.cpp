// The uninstaller turned against the machine, as a user who can write into
// an install folder outside Program Files, a stale or copied record, or an
// unlucky user can turn it: every file of the user's and of other programs
// must survive byte for byte, and the exit status and the summary must tell
// the truth.
#include <gtest/gtest.h>

#include <shlobj.h>

#include "uninstall_fixture.h"

namespace {

// The shell call gives a folder without a trailing backslash, so one is added here and callers can
// append a file name directly. A test that needs the bare folder cuts the backslash off again.
std::string ShellFolderOf(int csidl) {
    char path[MAX_PATH] = "";
    SHGetFolderPathA(nullptr, csidl, nullptr, 0, path);
    return std::string(path) + "\\";
}

// Files of the user's and of other programs, made before the uninstaller
// runs and checked byte for byte afterwards.
class PreciousFiles {
  public:
    // The path must be a full one with a file name after its last backslash, since the part before
    // it is created as the folder. The assertions leave only this method, so callers wrap it in
    // ASSERT_NO_FATAL_FAILURE to stop the test as well.
    void Add(const std::string& path, const std::string& bytes) {
        files_.push_back({path, bytes});
        const size_t slash = path.find_last_of('\\');
        ASSERT_TRUE(MakeFolders(path.substr(0, slash))) << path;
        ASSERT_TRUE(WriteFileBytes(path, bytes)) << path;
    }
    // Expectations instead of assertions let one lost file be reported without hiding the state of
    // the others. The check changes nothing, so a test can repeat it, as after a restart.
    void ExpectIntact() const {
        for (const auto& file : files_) {
            std::string bytes;
            EXPECT_TRUE(ReadFileBytes(file.first, bytes)) << file.first << " is gone";
            EXPECT_EQ(bytes, file.second) << file.first;
        }
    }

  private:
    std::vector<std::pair<std::string, std::string>> files_;
};

class UninstallAttack : public UninstallScenario {
  protected:
    // Computed from folders_.install at the moment of the call, so it points elsewhere once a test
    // moves that member to another installation.
    std::string Record() const { return folders_.install + "INSTALLD.TXT"; }

    // The genuine lines stay in front unchanged and the new ones follow, each closed with CR LF.
    // Callers supply the leading blank that the record's lines start with.
    void AppendToRecord(const std::vector<std::string>& lines) {
        std::string bytes;
        ASSERT_TRUE(ReadFileBytes(Record(), bytes));
        for (const std::string& line : lines)
            bytes += line + "\r\n";
        ASSERT_TRUE(WriteFileBytes(Record(), bytes));
    }

    void ExpectSummaryNames(const UninstallerRun& run, const std::string& part) const {
        EXPECT_NE(run.summary.find(part), std::string::npos) << part << "\n" << run.summary;
    }

    // An uninstaller run on a record that must be refused whole: a message,
    // exit status 3, and nothing on the machine changes.
    void ExpectRefusedWhole(const std::string& recordPath, const char* why) {
        // One test calls this helper several times, and the trace tells which record a failure
        // belongs to.
        SCOPED_TRACE(recordPath);
        // The forged record is already in place here, because the caller's argument is evaluated
        // first. It is therefore part of the listing, and its disappearance would count as a
        // removal too.
        const MachineListing before = ListMachine();
        UninstallerRun run;
        // Yes is the answer even for a record that must be refused, so an untouched machine cannot
        // be explained by a declined question.
        ASSERT_TRUE(
            RunUninstaller(folders_.windows + "VORNUNIN.EXE " + recordPath, Confirmation::Yes, run))
            << run.error;
        EXPECT_EQ(run.exitCode, 3u);
        // Fatal, because the next lines read the first message.
        ASSERT_EQ(run.messages.size(), 1u);
        EXPECT_NE(run.messages[0].find(why), std::string::npos) << run.messages[0];
        EXPECT_NE(run.messages[0].find("Nothing has been removed."), std::string::npos);
        EXPECT_TRUE(run.summary.empty());
        const MachineListing after = ListMachine();
        // The difference runs one way only: a path that vanished fails the test, a path that
        // appeared does not. The registry values, by contrast, must match exactly.
        EXPECT_EQ(Minus(before.paths, after.paths), PathSet()) << "removed";
        EXPECT_EQ(after.uninstallValues, before.uninstallValues);
    }
};

TEST_F(UninstallAttack, InstalledFileAndSubfolderReplacedByLinksToPreciousFiles) {
    ASSERT_NO_FATAL_FAILURE(InstallWith(kEveryBoxUnticked));
    // Files of the same names as installed ones, outside the installation,
    // which the links lead to.
    PreciousFiles precious;
    const std::string vault = "C:\\Precious\\";
    ASSERT_NO_FATAL_FAILURE(precious.Add(vault + "readme.txt", "my readme"));
    ASSERT_NO_FATAL_FAILURE(precious.Add(vault + "docs\\manual.htm", "my manual"));
    ASSERT_NO_FATAL_FAILURE(precious.Add(vault + "docs\\htmlcover.jpg", "my picture"));
    ASSERT_NO_FATAL_FAILURE(precious.Add(vault + "docs\\letter.txt", "my letter"));
    // An installed file and an installed subfolder each give way to a link.
    const std::string file = folders_.install + "readme.txt";
    const std::string folder = folders_.install + "html";
    ASSERT_TRUE(DeleteFileA(file.c_str()));
    // RemoveDirectoryA takes only an empty folder, so the files in it go first. The names must be
    // free before the links can be made under them.
    for (const std::string& name : FilesIn(folder + "\\"))
        ASSERT_TRUE(DeleteFileA((folder + "\\" + name).c_str()));
    ASSERT_TRUE(RemoveDirectoryA(folder.c_str()));
    ASSERT_TRUE(MakeSymbolicLink(file, vault + "readme.txt"));
    ASSERT_TRUE(MakeSymbolicLink(folder, vault + "docs"));

    UninstallerRun run;
    ASSERT_NO_FATAL_FAILURE(RunUninstall(UninstallString(), run));
    precious.ExpectIntact();
    EXPECT_EQ(run.exitCode, 1u) << run.summary;
    ExpectSummaryNames(run, file + " - it is reached through a link");
    // Here the link sits in the middle of the path: html leads to docs, so html\manual.htm would
    // reach the precious docs\manual.htm. Looking only at the last part of a path would miss it.
    ExpectSummaryNames(run, folder + "\\manual.htm - it is reached through a link");
    // The rest went; the record and the entry stay for a run after the
    // links have been dealt with.
    EXPECT_FALSE(FileExists(folders_.install + "tsr.exe"));
    EXPECT_TRUE(FileExists(Record()));
    EXPECT_TRUE(RegistryKeyExists(HKEY_LOCAL_MACHINE, UninstallKey()));
    EXPECT_EQ(PendingRemovals(), PathSet()) << "nothing is left for the next start";
    // Removals can also be scheduled for the next start, so the files are checked a second time
    // after one.
    ASSERT_TRUE(RestartWindows());
    precious.ExpectIntact();
}

TEST_F(UninstallAttack, AProgramGroupWithTheUsersOwnLinkAndAnotherGroupNamed) {
    ASSERT_NO_FATAL_FAILURE(InstallWith({}));
    // This link is made after the installation and inside the product's own group folder, so it
    // has no line in the record although it lies among files that have to go.
    const std::string mine = GroupFolder() + "My notes.lnk";
    ASSERT_TRUE(MakeShortcut(mine, folders_.windows + "notepad.exe"));
    std::string mineBytes;
    ASSERT_TRUE(ReadFileBytes(mine, mineBytes));
    // Another group of the user's, and the Startup group, named by the record.
    const std::string programs = ShellFolderOf(CSIDL_PROGRAMS);
    const std::string startup = ShellFolderOf(CSIDL_STARTUP);
    ASSERT_TRUE(MakeFolders(programs + "Games"));
    ASSERT_TRUE(MakeShortcut(programs + "Games\\Chess.lnk", folders_.windows + "notepad.exe"));
    ASSERT_TRUE(MakeFolders(startup));
    ASSERT_TRUE(MakeShortcut(startup + "Mail.lnk", folders_.windows + "notepad.exe"));
    ASSERT_NO_FATAL_FAILURE(AppendToRecord({" GROUPNAME:Games", " GROUPNAME:Startup"}));

    UninstallerRun run;
    ASSERT_NO_FATAL_FAILURE(RunUninstall(UninstallString(), run));
    std::string bytes;
    EXPECT_TRUE(ReadFileBytes(mine, bytes) && bytes == mineBytes) << "the user's own link";
    EXPECT_TRUE(FileExists(programs + "Games\\Chess.lnk"));
    EXPECT_TRUE(FileExists(startup + "Mail.lnk"));
    // The exact list proves two things at once: the product's own shortcuts have left the group,
    // and the user's is the only file still there.
    EXPECT_EQ(FilesIn(GroupFolder()), std::vector<std::string>{"My notes.lnk"});
    // A group that will not be touched is already named in the question, before anything is
    // removed, while the folder that could not be emptied appears in the summary afterwards.
    // RunUninstall has made sure that there is a first message.
    EXPECT_NE(run.messages[0].find("\"Games\" - "), std::string::npos) << run.messages[0];
    ExpectSummaryNames(run, "its folder still holds My notes.lnk");
    EXPECT_EQ(run.exitCode, 1u) << "the group's folder stays with the user's link";
    // Everything of the installation went, so the record and the entry did too.
    EXPECT_FALSE(FileExists(Record()));
    EXPECT_FALSE(RegistryKeyExists(HKEY_LOCAL_MACHINE, UninstallKey()));
}

TEST_F(UninstallAttack, ShortcutsOfTheUsersNamedByTheRecordStay) {
    ASSERT_NO_FATAL_FAILURE(InstallWith({}));
    const std::string desktop = ShellFolderOf(CSIDL_DESKTOPDIRECTORY);
    const std::string startMenu = ShellFolderOf(CSIDL_STARTMENU);
    const std::string startup = ShellFolderOf(CSIDL_STARTUP);
    // The target is where the shortcut really leads, the lines are what the record claims. The
    // rows let the two disagree, or agree for a shortcut in the wrong place.
    const struct {
        std::string path;
        std::string target;
        std::vector<std::string> lines; // what the record says of it
    } links[] = {
        // It claims to start the product, but starts the user's program.
        {desktop + "Notes.lnk",
         folders_.windows + "notepad.exe",
         {" LINKPATH:" + desktop + "Notes.lnk", " LINKITEMPATH:" + folders_.install + "tsr.exe"}},
        {startMenu + "Mail.lnk",
         folders_.windows + "notepad.exe",
         {" LINKPATH:" + startMenu + "Mail.lnk", " LINKITEMPATH:e"}},
        // A link to the product, but not directly in the Start menu folder.
        {startup + "Tessarine.lnk",
         folders_.install + "tsr.exe",
         {" LINKPATH:" + startup + "Tessarine.lnk",
          " LINKITEMPATH:" + folders_.install + "tsr.exe"}},
    };
    std::vector<std::string> lines;
    for (const auto& link : links) {
        ASSERT_TRUE(MakeFolders(link.path.substr(0, link.path.find_last_of('\\'))));
        ASSERT_TRUE(MakeShortcut(link.path, link.target)) << link.path;
        lines.insert(lines.end(), link.lines.begin(), link.lines.end());
    }
    // A desktop entry of the user's beside the product's own shortcut, under
    // the name Wine's menu builder gives its entries, that mentions the
    // product's program only in passing. (The menu builder writes its own
    // while the shortcut is saved; the user's replaces it afterwards.)
    const std::string entry = desktop + "Tessarine.desktop";
    // The program's path stands in the Exec line only as an argument of another command. A plain
    // search of the text for that path would find it and wrongly take the entry for the product's.
    const std::string entryText =
        "[Desktop Entry]\nName=Notes\nExec=notes --about " + folders_.install + "tsr.exe e\n";
    // The pause lets the menu builder finish first. If it wrote later, it would replace the user's
    // text and the comparison at the end would fail for a reason that has nothing to do with the
    // uninstaller.
    Sleep(1000);
    ASSERT_TRUE(WriteFileBytes(entry, entryText));
    ASSERT_NO_FATAL_FAILURE(AppendToRecord(lines));
    // Filled in the order of the links, so that before[i] holds the bytes of links[i] when they
    // are compared after the run.
    std::vector<std::string> before;
    for (const auto& link : links) {
        std::string bytes;
        ASSERT_TRUE(ReadFileBytes(link.path, bytes));
        before.push_back(bytes);
    }

    UninstallerRun run;
    ASSERT_NO_FATAL_FAILURE(RunUninstall(UninstallString(), run));
    for (size_t i = 0; i < before.size(); ++i) {
        std::string bytes;
        EXPECT_TRUE(ReadFileBytes(links[i].path, bytes) && bytes == before[i]) << links[i].path;
    }
    std::string bytes;
    EXPECT_TRUE(ReadFileBytes(entry, bytes) && bytes == entryText);
    ExpectSummaryNames(run,
                       desktop + "Notes.lnk - it does not start a program of this installation");
    EXPECT_EQ(run.exitCode, 1u);
    // The product's own shortcuts went.
    EXPECT_FALSE(FileExists(DesktopLinkPath()));
    EXPECT_FALSE(FileExists(StartMenuLinkPath()));
}

TEST_F(UninstallAttack, AnotherProductsFilesInTheMakersFolderStay) {
    ASSERT_NO_FATAL_FAILURE(InstallWith({}));
    PreciousFiles precious;
    const std::string other = folders_.config + "OtherProduct\\settings.ini";
    const std::string beside = folders_.config + "other.ini";
    ASSERT_NO_FATAL_FAILURE(precious.Add(other, "[Other]\r\nKey=1\r\n"));
    ASSERT_NO_FATAL_FAILURE(precious.Add(beside, "[Other]\r\n"));
    // The record names the foreign files both singly and through the folder to be removed, so each
    // kind of line has to be turned down.
    ASSERT_NO_FATAL_FAILURE(
        AppendToRecord({" " + other, " " + beside, " MKDIR:" + folders_.config + "OtherProduct"}));

    UninstallerRun run;
    ASSERT_NO_FATAL_FAILURE(RunUninstall(UninstallString(), run));
    precious.ExpectIntact();
    EXPECT_EQ(run.exitCode, 1u);
    // Only the foreign lines are turned down. The product's settings from the same folder still
    // go, which shows that such lines do not make the uninstaller refuse the whole record.
    EXPECT_FALSE(FolderExists(folders_.config + "Tessarine")) << "the product's own settings go";
    EXPECT_FALSE(FileExists(folders_.config + "vorntsr.ini"));
    ExpectSummaryNames(run, "not among this product's settings");
}

TEST_F(UninstallAttack, RecordsThatNameTheUsersOwnFoldersAreRefusedWhole) {
    ASSERT_NO_FATAL_FAILURE(InstallWith(kEveryBoxUnticked));
    PreciousFiles precious;
    const std::string profile = ShellFolderOf(CSIDL_PROFILE);
    const std::string documents = ShellFolderOf(CSIDL_PERSONAL);
    ASSERT_NO_FATAL_FAILURE(precious.Add(documents + "letter.txt", "my letter"));
    ASSERT_NO_FATAL_FAILURE(precious.Add(profile + "notes.txt", "my notes"));
    std::string record;
    ASSERT_TRUE(ReadFileBytes(Record(), record));
    // A copy of the real record placed in the folder and claiming it.
    auto placed = [&](const std::string& folder, const std::string& claimed) {
        // Each forgery starts from a fresh copy of the genuine record, which must contain the tag
        // and a line end after it. The tag is 13 characters long: found at 40, with the line end
        // at 60, the 7 characters from 53 on are replaced by the claimed folder. The lines added
        // after that name the precious files and the folder itself, so obeying the record would
        // delete them.
        std::string text = record;
        const std::string tag = " INSTALLPATH:";
        const size_t at = text.find(tag) + tag.size();
        text.replace(at, text.find("\r\n", at) - at, claimed);
        text +=
            " " + claimed + "letter.txt\r\n " + claimed + "notes.txt\r\n MKDIR:" + claimed + "\r\n";
        EXPECT_TRUE(WriteFileBytes(folder + "INSTALLD.TXT", text)) << folder;
        return folder + "INSTALLD.TXT";
    };
    char shortDocuments[MAX_PATH] = "";
    ASSERT_NE(GetShortPathNameA(documents.c_str(), shortDocuments, MAX_PATH), 0u);
    const std::string alias = shortDocuments;
    // Without a differing short name the next case would only repeat the one with the plain path
    // and prove nothing about aliases, so the test stops here.
    ASSERT_NE(Lower(alias), Lower(documents)) << "Documents has no 8.3 alias";
    // The record lies in Documents but claims its 8.3 name. Both lead to the same folder, yet the
    // claim has to be refused.
    ExpectRefusedWhole(placed(documents, alias), "does not lie in the install folder");
    DeleteFileA((documents + "INSTALLD.TXT").c_str());
    // Another spelling of the same folder: "Documents\" becomes "Documents.\", and Windows ignores
    // a dot at the end of a folder name.
    ExpectRefusedWhole(placed(documents, documents.substr(0, documents.size() - 1) + ".\\"),
                       "does not lie in the install folder");
    DeleteFileA((documents + "INSTALLD.TXT").c_str());
    // Now the claim matches the place of the record exactly, so the refusal must come from the
    // rule about the user's own folders, as the different message shows.
    ExpectRefusedWhole(placed(documents, documents), "own folders");
    DeleteFileA((documents + "INSTALLD.TXT").c_str());
    ExpectRefusedWhole(placed(profile, profile), "own folders");
    precious.ExpectIntact();
    EXPECT_TRUE(FolderExists(ShellFolderOf(CSIDL_DESKTOPDIRECTORY)));

    // A broad install folder: the Windows folder, where programs of others run.
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION program = {};
    // The quotes keep a path with blanks in one piece. The text is held in a string because
    // CreateProcessA takes a pointer to non-constant characters.
    std::string notepad = "\"" + folders_.windows + "notepad.exe\"";
    ASSERT_TRUE(CreateProcessA(nullptr, &notepad[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                               &startup, &program));
    // The program has to be fully started before the uninstaller runs, or its survival would say
    // little about how running programs are treated.
    WaitForInputIdle(program.hProcess, kDefaultWaitMs);
    ExpectRefusedWhole(placed(folders_.windows, folders_.windows), "own folders");
    DeleteFileA((folders_.windows + "INSTALLD.TXT").c_str());
    // A wait of zero only asks for the state: WAIT_TIMEOUT means that the process is still
    // running. It is ended just below so that it does not outlive the test.
    EXPECT_EQ(WaitForSingleObject(program.hProcess, 0), static_cast<DWORD>(WAIT_TIMEOUT))
        << "another program was closed";
    TerminateProcess(program.hProcess, 0);
    CloseHandle(program.hProcess);
    CloseHandle(program.hThread);

    // Lines of the real record that reach the user's folders by an alias.
    ASSERT_NO_FATAL_FAILURE(AppendToRecord({" " + alias + "\\letter.txt", " MKDIR:" + alias}));
    UninstallerRun run;
    ASSERT_NO_FATAL_FAILURE(RunUninstall(UninstallString(), run));
    precious.ExpectIntact();
    EXPECT_EQ(run.exitCode, 1u);
    EXPECT_TRUE(FolderExists(documents));
}

TEST_F(UninstallAttack, AFolderThatWasThereBeforeAboveACustomInstallFolderStays) {
    ASSERT_TRUE(MakeFolders("C:\\Games"));
    // Taken after the folder is made, so that C:\Games belongs to the earlier state. Its removal
    // would then show up as something removed though not installed.
    const MachineListing before = ListMachine();
    ASSERT_NO_FATAL_FAILURE(InstallWith({.folder = "C:\\Games\\Tessarine"}));
    UninstallerRun run;
    ASSERT_NO_FATAL_FAILURE(RunUninstall(UninstallString(), run));
    EXPECT_EQ(run.exitCode, 0u) << run.summary;
    EXPECT_TRUE(FolderExists("C:\\Games"));
    ExpectMachineAsBefore(before, {});
}

TEST_F(UninstallAttack, TheFirstRecordAfterAReinstallationElsewhereLeavesTheNewerOneWhole) {
    const MachineListing before = ListMachine();
    ASSERT_NO_FATAL_FAILURE(InstallWith({}));
    // Must be read before folders_.install moves to the second folder, since Record() is built
    // from that member.
    const std::string first = Record();
    const std::string other = "C:\\Other Place\\Tessarine\\";
    ASSERT_NO_FATAL_FAILURE(InstallWith({.folder = "C:\\Other Place\\Tessarine"}));
    folders_.install = other;
    const std::string registered = UninstallString();
    // Everything that belongs to the second installation, gathered before the old record is run.
    // Single paths go through Lower because the tree listings are in lower case, and the set
    // difference compares the text exactly.
    PathSet newer;
    ListTree(other, newer);
    ListTree(folders_.config, newer);
    ListTree(GroupFolder(), newer);
    for (const std::string& path : {DesktopLinkPath(), StartMenuLinkPath(), Uninstaller()})
        newer.insert(Lower(path));

    UninstallerRun run;
    // The command is put together by hand with the first record, because the registered one now
    // belongs to the second installation.
    ASSERT_NO_FATAL_FAILURE(RunUninstall(folders_.windows + "VORNUNIN.EXE " + first, run));
    EXPECT_NE(run.messages[0].find("and nothing else"), std::string::npos) << run.messages[0];
    EXPECT_EQ(run.exitCode, 0u) << run.summary;
    ExpectSummaryNames(run, "Kept for the installation that the list of installed programs names");
    EXPECT_FALSE(FolderExists(ProgramFilesFolder() + "Brightmoss"));
    // The newer installation is whole: its files, settings, group, shortcuts,
    // uninstaller and entry.
    PathSet now;
    ListTree(other, now);
    ListTree(folders_.config, now);
    ListTree(GroupFolder(), now);
    for (const std::string& path : {DesktopLinkPath(), StartMenuLinkPath(), Uninstaller()})
        if (FileExists(path)) now.insert(Lower(path));
    // Only losses count here, and the expectation after it adds that the registered command has
    // not changed either.
    EXPECT_EQ(Minus(newer, now), PathSet()) << "taken from the newer installation";
    EXPECT_EQ(UninstallString(), registered);
    EXPECT_EQ(PendingRemovals(), PathSet());

    // And it uninstalls cleanly afterwards.
    UninstallerRun again;
    ASSERT_NO_FATAL_FAILURE(RunUninstall(registered, again));
    EXPECT_EQ(again.exitCode, 0u) << again.summary;
    // The parent folder made for the custom location is expected to stay. It is written as the
    // listing has it, in lower case with a final backslash, or it would not be matched.
    ExpectMachineAsBefore(before, {"c:\\other place\\"});
}

TEST_F(UninstallAttack, AHeldFileIsLeftAndNamedAndASecondRunFinishes) {
    const MachineListing before = ListMachine();
    ASSERT_NO_FATAL_FAILURE(InstallWith({}));
    const std::string held = folders_.install + "order.doc";
    // Sharing for reading only, without FILE_SHARE_DELETE, makes Windows refuse to delete the file
    // for as long as this handle is open.
    HANDLE open = CreateFileA(held.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              0, nullptr);
    ASSERT_NE(open, INVALID_HANDLE_VALUE);
    // Kept from before the first run, so that it can be compared with the entry afterwards and
    // used again for the second run.
    const std::string commandLine = UninstallString();
    UninstallerRun run;
    ASSERT_NO_FATAL_FAILURE(RunUninstall(commandLine, run));
    // Released only after the first run has ended, so the second one finds the file free.
    CloseHandle(open);
    EXPECT_EQ(run.exitCode, 1u);
    ExpectSummaryNames(run, held + " - it is in use by a program");
    EXPECT_NE(run.headline.find("run the uninstaller again"), std::string::npos) << run.headline;
    EXPECT_TRUE(FileExists(held));
    EXPECT_TRUE(FileExists(Record()));
    EXPECT_EQ(UninstallString(), commandLine);
    EXPECT_EQ(PendingRemovals(), PathSet()) << "nothing is scheduled while items remain";
    // The program itself has to remain as well, or the registered command could not be run again.
    EXPECT_TRUE(FileExists(folders_.windows + "VORNUNIN.EXE"));

    UninstallerRun again;
    ASSERT_NO_FATAL_FAILURE(RunUninstall(commandLine, again));
    EXPECT_EQ(again.exitCode, 0u) << again.summary;
    // The second run works through the same record, whose other items went the first time. They
    // are reported as already gone and do not spoil exit status 0.
    EXPECT_NE(again.summary.find("Already gone"), std::string::npos) << again.summary;
    ExpectMachineAsBefore(before, {});
}

} // namespace
