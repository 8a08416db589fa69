// Installations for users whose names the machine's ANSI code page may lack:
// a Cyrillic and a Chinese name on a Western machine (code page 1252) and a
// Cyrillic name on a Russian one (1251). Each scenario runs on a machine of
// its own, which tests/e2e/CMakeLists.txt declares and run-scenario makes.
// The default installation through the wizard must land in that user's
// folders, the product must find its catalogue there, and the uninstaller
// must take everything away again.
#include <gtest/gtest.h>

#include <shlobj.h>

#include <algorithm>

#include "product/programs/tsr_resource.h"
#include "unicode_machine.h"
#include "uninstall_fixture.h"

namespace {

struct Machine {
    const char* user;    // the profile folder's name, UTF-8
    UINT codePage;       // the ANSI code page its locale gives
    bool nameInCodePage; // the name has a form in that code page
};

// The items of the product's group: the link's name and what it starts.
const struct {
    const char* name;
    const char* target;
} kGroupItems[] = {
    {"Tessarine", "tsr.exe"},
    {"Click Me", "clickme.exe"},
    {"Brightmoss Web Page", "kelpweb.exe"},
    {"Documentation Read Me First", "html\\manual.htm"},
    {"Order Form", "order.doc"},
};

const wchar_t kCatalogueWindowClass[] = L"TessarineCatalogue";

std::string Listed(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += "\n    " + line;
    return text.empty() ? " (none)" : text;
}

bool StartsWith(const std::string& text, const std::string& start) {
    return text.compare(0, start.size(), start) == 0;
}

class WorldUser : public UninstallScenario {
  protected:
    // The machine is the scenario's: OnMachine does what SetUp would.
    void SetUp() override {}

    // Checks that the scenario runs on its machine, and works out where the
    // installation must go there.
    void OnMachine(const Machine& machine) {
        machine_ = machine;
        ASSERT_EQ(GetACP(), machine.codePage)
            << "the locale that tests/e2e/CMakeLists.txt gives the scenario";
        const std::wstring wideUser = unicode::Wide(machine.user);
        BOOL lacking = FALSE;
        WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wideUser.c_str(), -1, nullptr, 0, nullptr,
                            &lacking);
        ASSERT_EQ(!lacking, machine.nameInCodePage) << "whether the code page has the name";
        profile_ = unicode::ShellFolder(CSIDL_PROFILE);
        ASSERT_EQ(profile_, "C:\\users\\" + std::string(machine.user) + "\\")
            << "the user that tests/e2e/CMakeLists.txt gives the scenario";
        ASSERT_TRUE(unicode::FolderExists(profile_));

        folders_ = {unicode::ShellFolder(CSIDL_PROGRAM_FILES) + "Brightmoss\\Tessarine\\",
                    unicode::ShellFolder(CSIDL_APPDATA) + "Brightmoss\\", unicode::WindowsFolder()};
        ASSERT_TRUE(StartsWith(folders_.config, profile_)) << folders_.config;
        std::string error;
        ASSERT_TRUE(ReadPayloadMembers(PayloadZipPath(), members_, error)) << error;
        placed_ = PlaceMembers(members_, folders_);
        started_ = time(nullptr);
    }

    std::set<std::string> ListFiles() const {
        std::set<std::string> paths;
        unicode::ListTree("C:\\", paths);
        // The system's own scratch space comes and goes as programs run.
        const std::string temp = unicode::Lower(unicode::TempFolder());
        for (auto it = paths.begin(); it != paths.end();)
            it = StartsWith(*it, temp) ? paths.erase(it) : std::next(it);
        return paths;
    }

    std::string DesktopLink() const {
        return unicode::ShellFolder(CSIDL_DESKTOPDIRECTORY) + "Tessarine.lnk";
    }
    std::string StartMenuLink() const {
        return unicode::ShellFolder(CSIDL_STARTMENU) + "Tessarine.lnk";
    }
    std::string Group() const { return unicode::ShellFolder(CSIDL_PROGRAMS) + "Tessarine\\"; }

    // A file the installer writes for others, as lines: in the ANSI code page
    // when it has a form for every character of the text, else UTF-8 after
    // the byte-order mark.
    ::testing::AssertionResult ReadInstallerText(const std::string& path, bool needsUtf8,
                                                 std::vector<std::string>& lines) const {
        std::string bytes, text;
        if (!unicode::ReadFileBytes(path, bytes))
            return ::testing::AssertionFailure() << "cannot read " << path;
        const bool marked = StartsWith(bytes, "\xEF\xBB\xBF");
        if (needsUtf8 && !marked)
            return ::testing::AssertionFailure()
                   << path << " does not begin with the UTF-8 byte-order mark, though code page "
                   << machine_.codePage << " lacks letters of it; it begins \""
                   << bytes.substr(0, 40) << "\"";
        if (!needsUtf8 && marked)
            return ::testing::AssertionFailure() << path << " is marked UTF-8, though code page "
                                                 << machine_.codePage << " has every letter of it";
        if (!unicode::Decode(marked ? bytes.substr(3) : bytes, marked ? CP_UTF8 : machine_.codePage,
                             text))
            return ::testing::AssertionFailure()
                   << path << " is no text of code page " << (marked ? CP_UTF8 : machine_.codePage);
        return SplitCrLfLines(text, lines) << " in " << path;
    }
    // The user's name is the only text beyond ASCII that these files can hold.
    bool NeedsUtf8(const std::vector<ExpectedLine>& expected) const {
        if (machine_.nameInCodePage) return false;
        for (const ExpectedLine& line : expected)
            if (!unicode::IsAscii(line.text)) return true;
        return false;
    }

    void ExpectRecord() const {
        std::vector<ExpectedLine> expected = ExpectedRecordHead(placed_, folders_);
        // Within one entry of the required list the moves come in the
        // order the system's search finds the files: compared sorted.
        std::vector<std::pair<size_t, size_t>> entries;
        for (int entry = 1; entry <= 7; ++entry) {
            const size_t first = expected.size();
            for (const std::string& line : ExpectedRelocationLines(placed_, entry))
                expected.push_back({line});
            entries.push_back({first, expected.size()});
        }
        expected.push_back({" GROUPNAME:Tessarine"});
        for (const std::string& link : {DesktopLink(), StartMenuLink()}) {
            expected.push_back({" LINKPATH:" + link});
            expected.push_back({" LINKDESCRIPTION:Tessarine"});
            expected.push_back({" LINKITEMPATH:" + folders_.install + "tsr.exe"});
        }

        std::vector<std::string> record;
        ASSERT_TRUE(
            ReadInstallerText(folders_.install + "INSTALLD.TXT", NeedsUtf8(expected), record));
        ASSERT_EQ(record.size(), expected.size()) << "lines in the record:" << Listed(record);
        for (const auto& range : entries) {
            std::sort(record.begin() + range.first, record.begin() + range.second);
            std::sort(expected.begin() + range.first, expected.begin() + range.second,
                      [](const ExpectedLine& a, const ExpectedLine& b) { return a.text < b.text; });
        }
        EXPECT_TRUE(LinesMatch(record, 0, expected));
    }

    void ExpectLog() const {
        std::vector<ExpectedLine> expected = ExpectedLogHead(members_, folders_);
        for (const auto& part : {ExpectedSequenceTail(), ExpectedFinalOptions()})
            expected.insert(expected.end(), part.begin(), part.end());
        std::vector<std::string> log;
        ASSERT_TRUE(
            ReadInstallerText(folders_.install + "InstallLog.txt", NeedsUtf8(expected), log));
        EXPECT_TRUE(LinesMatch(log, 0, expected));
        EXPECT_EQ(log.size(), expected.size()) << "lines in the log";
    }

    // Every member where it belongs with its bytes and time, and nothing else
    // in the folders the installation fills.
    void ExpectFilesInPlace() const {
        std::vector<std::string> stays = {"InstallLog.txt", "INSTALLD.TXT"}, html, theme, topLevel;
        for (const PlacedMember& p : placed_) {
            SCOPED_TRACE(p.finalPath);
            std::string bytes;
            ASSERT_TRUE(unicode::ReadFileBytes(p.finalPath, bytes)) << "missing";
            EXPECT_EQ(bytes.size(), p.member.size);
            EXPECT_EQ(Crc32Of(bytes), p.member.crc);
            WORD date = 0, time = 0;
            ASSERT_TRUE(unicode::DosTimeOf(p.finalPath, date, time));
            EXPECT_EQ(date, p.member.dosDate);
            EXPECT_EQ(time, p.member.dosTime);
            switch (p.relocationEntry) {
            case 0: stays.push_back(p.member.name); break;
            case 5: theme.push_back(p.member.name); break;
            case 6: topLevel.push_back(p.member.name); break;
            case 7: break;
            default: html.push_back(p.member.name); break;
            }
        }
        for (auto* names : {&stays, &html, &theme, &topLevel})
            std::sort(names->begin(), names->end());
        EXPECT_EQ(unicode::FilesIn(folders_.install), stays);
        EXPECT_EQ(unicode::FilesIn(folders_.install + "html"), html);
        EXPECT_EQ(unicode::FilesIn(folders_.install + "theme"), theme);
        EXPECT_FALSE(topLevel.empty()) << "the payload has no .toplevel files";
        EXPECT_EQ(unicode::FilesIn(folders_.config + "Tessarine\\toplevel"), topLevel);
        for (const char* folder : {"cache", "search"}) {
            EXPECT_TRUE(unicode::FolderExists(folders_.config + "Tessarine\\" + folder)) << folder;
            EXPECT_EQ(unicode::FilesIn(folders_.config + "Tessarine\\" + folder),
                      std::vector<std::string>())
                << folder;
        }
        for (const std::string& name : unicode::FilesIn(unicode::TempFolder()))
            EXPECT_FALSE(MatchesSearchPattern(name, "VORN*.TMP"))
                << "a temporary file was left: " << name;
    }

    // The profile in the user's configuration folder. Its text is plain
    // ASCII here, so the ANSI form; no byte-order mark of either kind.
    void ExpectProfile() const {
        const std::string profile = folders_.config + "vorntsr.ini";
        EXPECT_EQ(unicode::ReadIniString(profile, "Tessarine", "ApplicationPath"),
                  folders_.install);
        EXPECT_EQ(unicode::ReadIniString(profile, "Tessarine", "PatchLevel"), "12");
        EXPECT_EQ(unicode::ReadIniString(profile, "Tessarine", "VersionNumber"), "64");
        std::string bytes;
        ASSERT_TRUE(unicode::ReadFileBytes(profile, bytes));
        EXPECT_FALSE(StartsWith(bytes, "\xEF\xBB\xBF") || StartsWith(bytes, "\xFF\xFE"))
            << "the profile holds ASCII only, yet is written in another form";
        EXPECT_EQ(bytes.find('\0'), std::string::npos);
        EXPECT_TRUE(unicode::IsAscii(bytes));
    }

    // The group and both links in this user's own folders, leading to the
    // installed program.
    void ExpectGroupAndShortcuts() const {
        std::vector<std::string> names;
        for (const auto& item : kGroupItems) {
            SCOPED_TRACE(item.name);
            const unicode::Link link = unicode::ReadLink(Group() + item.name + ".lnk");
            EXPECT_TRUE(link.loaded);
            EXPECT_EQ(unicode::LongPath(link.path), folders_.install + item.target);
            names.push_back(std::string(item.name) + ".lnk");
        }
        std::sort(names.begin(), names.end());
        EXPECT_EQ(unicode::FilesIn(Group()), names) << "the group's items";
        for (const std::string& path : {Group(), DesktopLink(), StartMenuLink()}) {
            SCOPED_TRACE(path);
            EXPECT_TRUE(StartsWith(path, profile_)) << "not in the user's own folders";
            if (path == Group()) continue;
            const unicode::Link link = unicode::ReadLink(path);
            ASSERT_TRUE(link.loaded);
            EXPECT_EQ(link.path, folders_.install + "tsr.exe");
            EXPECT_EQ(link.workingDirectory, folders_.install);
            EXPECT_EQ(link.description, "Tessarine");
        }
    }

    // The product, started from the desktop link, lists every category of
    // the installed .toplevel files.
    void ExpectProductShowsItsCatalogue() {
        std::vector<std::string> expected;
        const std::string topLevel = folders_.config + "Tessarine\\toplevel\\";
        for (const std::string& file : unicode::FilesIn(topLevel))
            expected.push_back(unicode::ReadIniString(topLevel + file, "TopLevel", "Name"));
        std::sort(expected.begin(), expected.end());

        std::string error;
        ASSERT_TRUE(unicode::OpenAsTheShellDoes(DesktopLink(), error)) << error;
        const HWND window = unicode::WaitForWindow(kCatalogueWindowClass, kStartWaitMs);
        ASSERT_NE(window, nullptr) << "the product showed no catalogue window";
        DWORD id = 0;
        GetWindowThreadProcessId(window, &id);
        HANDLE product = OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, id);
        EXPECT_EQ(unicode::LongPath(unicode::ProgramOf(window)), folders_.install + "tsr.exe");
        std::vector<std::string> categories;
        EXPECT_TRUE(unicode::ListBoxLines(GetDlgItem(window, IDC_CATEGORY_LIST), categories));
        const std::string status = unicode::WindowText(GetDlgItem(window, IDC_STATUS_BAR));
        PostMessageW(window, WM_CLOSE, 0, 0);
        if (product) {
            const bool ended = WaitForSingleObject(product, kDefaultWaitMs) == WAIT_OBJECT_0;
            EXPECT_TRUE(ended) << "the product did not end when its window was closed";
            if (!ended) TerminateProcess(product, 99);
            CloseHandle(product);
        }

        std::sort(categories.begin(), categories.end());
        EXPECT_EQ(categories, expected) << "the categories the product lists";
        EXPECT_EQ(status, std::to_string(expected.size()) + " top-level categories");
    }

    // The whole round trip on this machine: a default installation, the
    // product, the uninstaller; afterwards the machine is as before.
    void InstallAndUninstall(const Machine& machine) {
        ASSERT_NO_FATAL_FAILURE(OnMachine(machine));
        const std::set<std::string> before = ListFiles();
        const MachineListing registryBefore = ListMachine();

        ASSERT_NO_FATAL_FAILURE(InstallWith({}))
            << "the installer's messages:" << Listed(run_.messages);
        std::vector<std::string> messages = ExpectedStartupMessages();
        for (const std::string& message : ExpectedCloseMessages())
            messages.push_back(message);
        EXPECT_EQ(run_.messages, messages);
        ExpectFilesInPlace();
        ExpectRecord();
        ExpectLog();
        ExpectProfile();
        ExpectUninstallEntry();
        ExpectGroupAndShortcuts();
        ExpectProductShowsItsCatalogue();

        UninstallerRun run;
        ASSERT_NO_FATAL_FAILURE(RunUninstall(UninstallString(), run));
        EXPECT_EQ(run.exitCode, 0u) << run.summary;
        EXPECT_EQ(run.headline, "Tessarine has been removed from this computer.") << run.summary;
        // Only the uninstaller itself waits for the next start.
        EXPECT_EQ(PendingRemovals(), PathSet{Uninstaller()});
        const std::set<std::string> after = ListFiles();
        EXPECT_EQ(Minus(after, before), PathSet{unicode::Lower(folders_.windows + "VORNUNIN.EXE")})
            << "left behind";
        EXPECT_EQ(Minus(before, after), PathSet()) << "removed, though not installed";
        EXPECT_EQ(ListMachine().uninstallValues, registryBefore.uninstallValues);

        ASSERT_TRUE(RestartWindows());
        EXPECT_EQ(PendingRemovals(), PathSet());
        EXPECT_EQ(Minus(ListFiles(), before), PathSet()) << "left after the next start";
    }

    Machine machine_ = {};
    std::string profile_; // the user's profile folder, with a final backslash
};

TEST_F(WorldUser, CyrillicNameUnderCodePage1252) { InstallAndUninstall({"Дмитрий", 1252, false}); }

TEST_F(WorldUser, ChineseNameUnderCodePage1252) { InstallAndUninstall({"王小明", 1252, false}); }

TEST_F(WorldUser, CyrillicNameUnderCodePage1251) { InstallAndUninstall({"Дмитрий", 1251, true}); }

} // namespace
