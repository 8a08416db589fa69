// The uninstaller's reading of the installed-file record: the command line,
// the record's lines as the installer writes them, what is planned for
// removal and in which order, and every line and record it refuses.
#include "product/programs/uninstall_plan.h"

#include <gtest/gtest.h>

#include "install/record_file.h"
#include "product/programs/uninstall_summary.h"

namespace {

using Paths = std::vector<std::string>;

const char kInstall[] = "C:\\Program Files\\Brightmoss\\Tessarine\\";
const char kConfig[] = "C:\\users\\u\\AppData\\Roaming\\Brightmoss\\";
const char kRecord[] = "C:\\Program Files\\Brightmoss\\Tessarine\\INSTALLD.TXT";

UninstallContext TestContext() {
    UninstallContext c;
    c.productName = "Tessarine";
    c.recordName = "INSTALLD.TXT";
    c.uninstallerName = "VORNUNIN.EXE";
    c.ownPath = "C:\\windows\\VORNUNIN.EXE";
    c.windowsFolder = "C:\\windows\\";
    c.programFilesFolder = "C:\\Program Files\\";
    c.configFolder = "C:\\users\\u\\AppData\\Roaming\\Brightmoss";
    c.configSubfolder = "C:\\users\\u\\AppData\\Roaming\\Brightmoss\\Tessarine";
    c.programsFolder = "C:\\users\\u\\Start Menu\\Programs";
    c.linkFolders = {"C:\\users\\u\\Desktop\\", "C:\\users\\u\\Start Menu"};
    c.protectedFolders = {"C:\\windows",
                          "C:\\Program Files",
                          "C:\\users\\u\\AppData\\Roaming",
                          "C:\\users\\u\\Desktop",
                          "C:\\users\\u\\Start Menu\\Programs",
                          "C:\\users\\u"};
    return c;
}

// A record as the installer writes it: its own header, then entries with
// and without an empty line behind them.
std::string Record(const std::vector<std::string>& lines, const std::string& install = kInstall) {
    std::string text =
        RecordHeaderText("Wed Apr 16 07:23:08 2008", std::string(kConfig) + "vorntsr.ini", install,
                         "INSTALLD.TXT", "Tessarine");
    for (const std::string& line : lines)
        text += line + "\r\n";
    return text;
}

// What a complete default installation writes.
std::string DefaultRecord() {
    const std::string i = kInstall, c = kConfig;
    return Record({
        " " + i + "InstallLog.txt",
        "",
        " " + i + "INSTALLD.TXT",
        "",
        " " + c + "vorntsr.ini",
        "",
        " " + i + "tsr.exe",
        "",
        ";" + i + "manual.htm",
        "", // cancelled in place by its move
        ";" + i + "VORNUNIN.EXE",
        "",
        " " + i + "Arts.TopLevel",
        "",
        " MKDIR:" + i + "html",
        "",
        " MKDIR:" + i + "theme",
        "",
        " MKDIR:" + c + "Tessarine\\toplevel",
        "",
        " MKDIR:" + c + "Tessarine\\cache",
        "",
        " MKDIR:" + c + "Tessarine\\search",
        "",
        " " + i + "html\\manual.htm",
        " " + i + "html\\htmlcover.jpg",
        " " + c + "\\Tessarine\\toplevel\\Arts.TopLevel", // the doubled backslash
        " C:\\windows\\VORNUNIN.EXE",
        " GROUPNAME:Tessarine",
        " LINKPATH:C:\\users\\u\\Desktop\\Tessarine.lnk",
        " LINKDESCRIPTION:Tessarine",
        " LINKITEMPATH:" + i + "tsr.exe",
        " LINKPATH:C:\\users\\u\\Start Menu\\Tessarine.lnk",
        " LINKDESCRIPTION:Tessarine",
        " LINKITEMPATH:" + i + "tsr.exe",
    });
}

UninstallPlan PlanOf(const std::string& bytes, const UninstallContext& context = TestContext(),
                     const std::string& recordPath = kRecord) {
    UninstallPlan plan;
    std::string error;
    EXPECT_TRUE(PlanUninstall(recordPath, bytes, context, plan, error)) << error;
    return plan;
}

} // namespace

TEST(UninstallCommandLine, TheRecordIsTheWholeRestOfTheLine) {
    const struct {
        const char* commandLine;
        const char* record;
    } cases[] = {
        {"C:\\WINDOWS\\VORNUNIN.EXE C:\\Program Files\\B\\T\\INSTALLD.TXT",
         "C:\\Program Files\\B\\T\\INSTALLD.TXT"},
        {"\"C:\\WINDOWS\\VORNUNIN.EXE\" C:\\Program Files\\B\\T\\INSTALLD.TXT",
         "C:\\Program Files\\B\\T\\INSTALLD.TXT"},
        // an unquoted program path with blanks ends after its ".exe"
        {"C:\\My Windows\\vornunin.exe   C:\\A B\\INSTALLD.TXT  ", "C:\\A B\\INSTALLD.TXT"},
        {"VORNUNIN \"C:\\A B\\INSTALLD.TXT\"", "C:\\A B\\INSTALLD.TXT"},
        {"C:\\WINDOWS\\VORNUNIN.EXE", ""},
        {"C:\\WINDOWS\\VORNUNIN.EXE   ", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RecordPathFromCommandLine(c.commandLine), c.record) << c.commandLine;
}

TEST(UninstallPaths, NormalisedOrRefusedWithAReason) {
    const struct {
        const char* path;
        const char* normal; // empty: refused
    } cases[] = {
        {"C:\\A\\\\B\\c.txt", "C:\\A\\B\\c.txt"}, // a doubled separator counts as one
        {"C:/A/B/", "C:\\A\\B"},
        {"C:\\", "C:\\"},
        {"\\\\host\\share\\T\\x", "\\\\host\\share\\T\\x"},
        {"INSTALLD.TXT", ""},
        {"T\\x.txt", ""},
        {"\\T\\x.txt", ""}, // the current drive's root is not an absolute path
        {"C:x.txt", ""},
        {"\\\\host", ""},
        {"C:\\T\\..\\..\\WINDOWS\\x.dll", ""},
        {"C:\\T/../x.dll", ""},
        {"C:\\T\\.\\x", ""},
        {"C:\\T\\... \\x", ""},
        {"C:\\T\\x.txt:stream", ""},
        {"C:\\T\\*.exe", ""},
        {"C:\\T\\x\ty", ""},
    };
    for (const auto& c : cases) {
        std::string reason;
        const std::string normal = NormalisePath(c.path, &reason);
        EXPECT_EQ(normal, c.normal) << c.path;
        EXPECT_EQ(reason.empty(), !normal.empty()) << c.path << ": " << reason;
    }
    EXPECT_TRUE(IsInsideFolder("C:\\A\\b", "C:\\a"));
    EXPECT_TRUE(IsInsideFolder("C:\\A\\b", "C:\\"));
    EXPECT_FALSE(IsInsideFolder("C:\\A", "C:\\A"));
    EXPECT_FALSE(IsInsideFolder("C:\\AB\\c", "C:\\A"));
}

TEST(UninstallPlanOf, DefaultInstallationNamesEverythingItMade) {
    const UninstallPlan plan = PlanOf(DefaultRecord());
    const std::string i = kInstall, c = kConfig;
    EXPECT_EQ(plan.recordPath, kRecord);
    EXPECT_EQ(plan.installPath, kInstall);
    EXPECT_EQ(plan.groupName, "Tessarine");
    EXPECT_EQ(plan.links, (Paths{"C:\\users\\u\\Desktop\\Tessarine.lnk",
                                 "C:\\users\\u\\Start Menu\\Tessarine.lnk"}));
    EXPECT_EQ(plan.linkTargets, (Paths{i + "tsr.exe", i + "tsr.exe"}));
    // Live entries only, once each, without the record and the running uninstaller.
    EXPECT_EQ(plan.files,
              (Paths{c + "vorntsr.ini", i + "InstallLog.txt", i + "tsr.exe", i + "Arts.TopLevel",
                     i + "html\\manual.htm", i + "html\\htmlcover.jpg",
                     c + "Tessarine\\toplevel\\Arts.TopLevel"}));
    EXPECT_TRUE(plan.ownFileNamed);
    // Deepest first; the maker's folders too, the machine's folders never.
    EXPECT_EQ(plan.folders, (Paths{
                                c + "Tessarine\\toplevel",
                                c + "Tessarine\\cache",
                                c + "Tessarine\\search",
                                c + "Tessarine",
                                "C:\\users\\u\\AppData\\Roaming\\Brightmoss",
                                i + "html",
                                i + "theme",
                                "C:\\Program Files\\Brightmoss\\Tessarine",
                                "C:\\Program Files\\Brightmoss",
                            }));
    EXPECT_TRUE(plan.parentFolders.empty()) << "the maker's folder is among the folders";
    EXPECT_TRUE(plan.refused.empty());
}

TEST(UninstallPlanOf, PartialInstallationIsPlannedAsFarAsItsRecordReaches) {
    // The required list failed on the uninstaller: it stays in the install
    // folder, where it runs from, and nothing follows the last move.
    const std::string i = kInstall, c = kConfig;
    UninstallContext context = TestContext();
    context.ownPath = i + "VORNUNIN.EXE";
    const UninstallPlan plan =
        PlanOf(Record({" " + i + "InstallLog.txt", "", " " + i + "INSTALLD.TXT", "",
                       " " + c + "vorntsr.ini", "", " " + i + "VORNUNIN.EXE", "",
                       " MKDIR:" + i + "html", ""}),
               context);
    EXPECT_EQ(plan.files, (Paths{c + "vorntsr.ini", i + "InstallLog.txt"}));
    EXPECT_TRUE(plan.ownFileNamed);
    EXPECT_EQ(plan.groupName, "");
    EXPECT_TRUE(plan.links.empty());
    EXPECT_EQ(plan.folders[plan.folders.size() - 3], i + "html");
}

TEST(UninstallPlanOf, FoldersAroundAnInstallOutsideProgramFiles) {
    const UninstallPlan plan =
        PlanOf(Record({" MKDIR:C:\\Games\\Tessarine\\html", " C:\\Games\\Tessarine\\tsr.exe"},
                      "C:\\Games\\Tessarine\\"),
               TestContext(), "C:\\Games\\Tessarine\\INSTALLD.TXT");
    // Not C:\Games: nothing says that the installation made it.
    EXPECT_EQ(plan.parentFolders, (Paths{"C:\\Games"}));
    EXPECT_TRUE(plan.haveStartTime);
    EXPECT_EQ(plan.folders, (Paths{"C:\\users\\u\\AppData\\Roaming\\Brightmoss\\Tessarine",
                                   "C:\\users\\u\\AppData\\Roaming\\Brightmoss",
                                   "C:\\Games\\Tessarine\\html", "C:\\Games\\Tessarine"}));
}

TEST(UninstallPlanOf, MachineFoldersAreNeverPlanned) {
    // An installation straight into the program-files folder.
    UninstallPlan plan;
    std::string error;
    ASSERT_TRUE(
        PlanUninstall("C:\\Program Files\\INSTALLD.TXT",
                      Record({" C:\\Program Files\\tsr.exe", " MKDIR:C:\\Program Files\\html"},
                             "C:\\Program Files\\"),
                      TestContext(), plan, error))
        << error;
    EXPECT_EQ(plan.files.back(), "C:\\Program Files\\tsr.exe");
    EXPECT_EQ(plan.folders[plan.folders.size() - 1], "C:\\Program Files\\html");
    for (const std::string& folder : plan.folders)
        EXPECT_NE(folder, "C:\\Program Files");
}

TEST(UninstallPlanOf, LinesThatAreNotFollowed) {
    const std::string i = kInstall;
    const struct {
        std::string line;
        const char* why; // a word of the reason
    } cases[] = {
        {" tsr.exe", "absolute"},
        {" html\\manual.htm", "absolute"},
        {" " + i + "..\\..\\..\\windows\\system.ini", "\"..\""},
        {" " + i + "html/../../../../windows/win.ini", "\"..\""},
        {" C:\\windows\\win.ini", "outside"},
        {" C:\\Program Files\\Brightmoss\\Tessarine2\\x.exe", "outside"},
        {" " + i + "x.exe:hidden", "\":\""},
        {" MKDIR:C:\\windows\\system32", "outside"},
        {" MKDIR:" + i + "..", "\"..\""},
        {" LINKPATH:C:\\users\\u\\Desktop\\notes.txt", "shortcut"},
        {" LINKPATH:C:\\users\\u\\Documents\\Tessarine.lnk", "shortcut"},
        {" LINKPATH:C:\\users\\u\\Desktop\\..\\Tessarine.lnk", "\"..\""},
        {" GROUPNAME:..\\..\\Startup", "group"},
        {" GROUPNAME:Tessarine)][deletegroup(Startup", "group"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // The refused line sits among good ones, which are still followed.
        const UninstallPlan plan =
            PlanOf(Record({" " + i + "tsr.exe", c.line, " " + i + "readme.txt"}));
        ASSERT_EQ(plan.refused.size(), 1u);
        EXPECT_EQ(plan.refused[0].number, 8);
        const std::string& text = plan.refused[0].text;
        EXPECT_EQ(c.line.substr(c.line.size() - text.size()), text) << "the line's value";
        EXPECT_NE(plan.refused[0].reason.find(c.why), std::string::npos) << plan.refused[0].reason;
        EXPECT_EQ(plan.files,
                  (Paths{std::string(kConfig) + "vorntsr.ini", i + "tsr.exe", i + "readme.txt"}));
        EXPECT_TRUE(plan.links.empty());
        EXPECT_EQ(plan.groupName, "");
        for (const std::string& folder : plan.folders)
            EXPECT_NE(folder.find("Brightmoss"), std::string::npos) << folder;
    }
}

TEST(UninstallPlanOf, RecordsThatAreRefusedWhole) {
    const std::string good = DefaultRecord();
    std::string otherProduct = good;
    otherProduct.replace(otherProduct.find("APPLICATION:Tessarine"), 21, "APPLICATION:Freshline");
    std::string noInstallPath = good;
    noInstallPath.erase(noInstallPath.find(" INSTALLPATH:"),
                        noInstallPath.find("\r\n", noInstallPath.find(" INSTALLPATH:")) + 2 -
                            noInstallPath.find(" INSTALLPATH:"));
    const struct {
        const char* what;
        std::string recordPath;
        std::string bytes;
    } cases[] = {
        {"empty", kRecord, ""},
        {"only empty lines", kRecord, "\r\n\r\n"},
        {"no title", kRecord, " " + std::string(kInstall) + "tsr.exe\r\n"},
        {"another file", kRecord, "[Tessarine]\r\nApplicationPath=C:\\\r\n"},
        {"binary", kRecord, std::string("MZ\0\0", 4)},
        {"a flag that is neither", kRecord, good + "*C:\\windows\\win.ini\r\n"},
        {"an unknown tag", kRecord, good + " DELTREE:C:\\windows\r\n"},
        {"another product's", kRecord, otherProduct},
        {"no install folder", kRecord, noInstallPath},
        {"a second install folder", kRecord, good + " INSTALLPATH:C:\\windows\\\r\n"},
        {"not in the install folder it names", "C:\\Temp\\INSTALLD.TXT", good},
        {"another file name", "C:\\Program Files\\Brightmoss\\Tessarine\\readme.txt", good},
        {"a relative record path", "INSTALLD.TXT", good},
        {"an install folder at a drive root", "C:\\INSTALLD.TXT", Record({}, "C:\\")},
    };
    for (const auto& c : cases) {
        UninstallPlan plan;
        std::string error;
        EXPECT_FALSE(PlanUninstall(c.recordPath, c.bytes, TestContext(), plan, error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
        EXPECT_TRUE(plan.files.empty() && plan.folders.empty() && plan.links.empty()) << c.what;
    }
}

TEST(UninstallPlanOf, LineEndsAsTheInstallerOrAnEditorLeavesThem) {
    std::string bare = DefaultRecord();
    for (size_t at = bare.find("\r\n"); at != std::string::npos; at = bare.find("\r\n", at))
        bare.erase(at, 1);
    bare.pop_back(); // the last line without its line end
    EXPECT_EQ(PlanOf(bare).files, PlanOf(DefaultRecord()).files);
    EXPECT_EQ(PlanOf(bare).links, PlanOf(DefaultRecord()).links);
}

TEST(UninstallTimeStamp, ReadInCtimeFormAndComparedToAFolder) {
    const struct {
        const char* text;
        bool valid;
        StampTime time;
    } cases[] = {
        {"Wed Apr 16 07:23:08 2008", true, {2008, 4, 16, 7, 23, 8}},
        {"Sun Dec  6 23:59:59 2026", true, {2026, 12, 6, 23, 59, 59}},
        {"Wed Foo 16 07:23:08 2008", false, {}},
        {"Wed Apr 16 07:23 2008", false, {}},
        {"Wed Apr 16 07:23:08 2008 ", false, {}},
        {"", false, {}},
    };
    for (const auto& c : cases) {
        StampTime t;
        ASSERT_EQ(ParseTimeStamp(c.text, t), c.valid) << c.text;
        if (!c.valid) continue;
        EXPECT_EQ(std::vector<int>({t.year, t.month, t.day, t.hour, t.minute, t.second}),
                  std::vector<int>({c.time.year, c.time.month, c.time.day, c.time.hour,
                                    c.time.minute, c.time.second}))
            << c.text;
    }
    const StampTime start = {2008, 3, 1, 0, 0, 30};
    const struct {
        StampTime made;
        bool byInstallation;
    } folders[] = {
        {{2008, 3, 1, 0, 0, 30}, true},     {{2008, 3, 1, 0, 1, 0}, true},
        {{2008, 2, 29, 23, 59, 30}, true}, // a minute before, across a leap day
        {{2008, 2, 29, 23, 59, 29}, false}, {{2007, 3, 1, 0, 0, 30}, false},
    };
    for (const auto& f : folders)
        EXPECT_EQ(MadeByInstallation(f.made, start), f.byInstallation)
            << f.made.year << "-" << f.made.month << "-" << f.made.day << " " << f.made.hour << ":"
            << f.made.minute << ":" << f.made.second;
}

TEST(UninstallMenuEntry, TheDesktopEntryOfWinesMenuBuilderForTheLinksProgram) {
    const std::string target = "C:\\Program Files\\Brightmoss\\Tessarine\\tsr.exe";
    const std::string exec = "Exec=env WINEPREFIX=\"/p\" wine C:\\\\\\\\Program\\\\ "
                             "Files\\\\\\\\Brightmoss\\\\\\\\Tessarine\\\\\\\\tsr.exe \n";
    const struct {
        std::string text;
        bool matches;
    } cases[] = {
        {"[Desktop Entry]\nName=Tessarine\n" + exec + "Type=Application\n", true},
        {"\r\n[Desktop Entry]\r\n" + exec, true},
        {"[Desktop Entry]\nName=Tessarine\nExec=wine C:\\\\\\\\other.exe\n", false},
        {"[Desktop Entry]\nName=Tessarine\n", false},
        {"Name=Tessarine\n[Desktop Entry]\n" + exec, false},
        {"My own notes about Tessarine\n" + exec, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsMenuEntryFor(c.text, target), c.matches) << c.text;
    EXPECT_FALSE(IsMenuEntryFor("[Desktop Entry]\n" + exec, ""));
}

TEST(UninstallSummary, SectionsWithCountsAndReasons) {
    const std::vector<RemovalOutcome> outcomes = {
        {"C:\\T\\tsr.exe", RemovalResult::Removed, ""},
        {"C:\\T\\", RemovalResult::Left, "the folder still holds notes.txt"},
        {"C:\\W\\VORNUNIN.EXE", RemovalResult::AtRestart, ""},
        {"C:\\D\\Tessarine.lnk", RemovalResult::AlreadyGone, ""},
        {"C:\\T\\html\\", RemovalResult::Removed, ""},
    };
    EXPECT_EQ(UninstallSummaryText(outcomes), "Left in place (1):\r\n"
                                              "    C:\\T\\ - the folder still holds notes.txt\r\n"
                                              "\r\n"
                                              "Removed when Windows next starts (1):\r\n"
                                              "    C:\\W\\VORNUNIN.EXE\r\n"
                                              "\r\n"
                                              "Removed (2):\r\n"
                                              "    C:\\T\\tsr.exe\r\n"
                                              "    C:\\T\\html\\\r\n"
                                              "\r\n"
                                              "Already gone (1):\r\n"
                                              "    C:\\D\\Tessarine.lnk\r\n");
    EXPECT_FALSE(NothingLeft(outcomes));
    EXPECT_EQ(UninstallHeadline("Tessarine", outcomes),
              "Tessarine has been removed, except for the items left in place below.");
    EXPECT_EQ(UninstallHeadline("Tessarine", {outcomes[0], outcomes[2]}),
              "Tessarine has been removed from this computer.");
}
