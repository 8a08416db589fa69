// The uninstaller's reading of the installed-file record: the command line,
// the record's lines as the installer writes them, what is planned for
// removal and in which order, every line and record it refuses, what a
// record that is not the registered one may touch, and what it says.
#include "uninstall/uninstall_plan.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "config/product_names.h"
#include "install/path_text.h"
#include "install/record_file.h"
#include "uninstall/uninstall_summary.h"

namespace {

using Paths = std::vector<std::string>;

// The first two folders and the two link folders end with a backslash so that a test can append a
// name directly. kGroup has none, because it is compared with plan.groupFolder as it stands.
const char kInstall[] = "C:\\Program Files\\Brightmoss\\Tessarine\\";
const char kConfig[] = "C:\\users\\u\\AppData\\Roaming\\Brightmoss\\";
const char kRecord[] = "C:\\Program Files\\Brightmoss\\Tessarine\\INSTALLD.TXT";
const char kDesktop[] = "C:\\users\\u\\Desktop\\";
const char kStartMenu[] = "C:\\users\\u\\Start Menu\\";
const char kGroup[] = "C:\\users\\u\\Start Menu\\Programs\\Tessarine";

// Builds a new context on each call, so a test can change a field without touching the others.
// Some folders end with a backslash and some do not, even within linkFolders, so the planner has
// to treat both spellings as the same folder.
UninstallContext TestContext() {
    UninstallContext c;
    c.productName = "Tessarine";
    c.groupName = PRODUCT_GROUP_NAME;
    c.groupItemList = PRODUCT_GROUP_ITEM_LIST;
    c.recordName = "INSTALLD.TXT";
    c.uninstallerName = "VORNUNIN.EXE";
    // The same path stands as a live line in DefaultRecord. The planner must recognise it as the
    // running program and report it through plan.ownFileNamed instead of listing it in plan.files.
    c.ownPath = "C:\\windows\\VORNUNIN.EXE";
    c.windowsFolder = "C:\\windows"; // as the system gives it, without a final backslash
    c.programFilesFolder = "C:\\Program Files\\";
    c.makerFolderName = "Brightmoss";
    c.configFolder = "C:\\users\\u\\AppData\\Roaming\\Brightmoss";
    c.configSubfolder = "C:\\users\\u\\AppData\\Roaming\\Brightmoss\\Tessarine";
    c.profileFile = std::string(kConfig) + "vorntsr.ini";
    c.programsFolder = "C:\\users\\u\\Start Menu\\Programs";
    c.linkFolders = {kDesktop, "C:\\users\\u\\Start Menu"};
    c.protectedFolders = {"C:\\windows",
                          "C:\\Program Files",
                          "C:\\Program Files\\Common Files",
                          "C:\\users\\u\\AppData\\Roaming",
                          "C:\\users\\u\\Desktop",
                          "C:\\users\\u\\Documents",
                          "C:\\users\\u\\Start Menu",
                          "C:\\users\\u\\Start Menu\\Programs",
                          "C:\\users\\u\\Start Menu\\Programs\\Startup",
                          "C:\\users\\u"};
    c.systemFolders = {"C:\\windows", "C:\\windows\\system32", "C:\\users\\u\\Temp"};
    // As the Windows layer finds them for the registered installation.
    c.registered = true;
    // Tests that plan an install folder elsewhere, such as C:\Games\Tessarine, often keep this
    // path and the flag above it, and still expect the treatment of a registered installation.
    c.registeredRecord = kRecord;
    return c;
}

// A record as the installer writes it: its own header, then entries with
// and without an empty line behind them.
std::string Record(const std::vector<std::string>& lines, const std::string& install = kInstall,
                   const std::string& stamp = "Wed Apr 16 07:23:08 2008") {
    std::string text = RecordHeaderText(stamp, std::string(kConfig) + "vorntsr.ini", install,
                                        "INSTALLD.TXT", "Tessarine");
    for (const std::string& line : lines)
        text += line + "\r\n";
    return text;
}

// What a complete default installation writes.
std::string DefaultRecord() {
    // Each entry begins with a flag: a blank for a live line, ";" for a cancelled one. manual.htm
    // and VORNUNIN.EXE occur in both forms, cancelled at the place they were moved from and live
    // at the place they went to, so a planner that ignored the flag would list both places.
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
        " LINKPATH:" + std::string(kDesktop) + "Tessarine.lnk",
        " LINKDESCRIPTION:Tessarine",
        " LINKITEMPATH:" + i + "tsr.exe",
        " LINKPATH:" + std::string(kStartMenu) + "Tessarine.lnk",
        " LINKDESCRIPTION:Tessarine",
        " LINKITEMPATH:" + i + "tsr.exe",
    });
}

// Plans a record that is expected to be accepted. Lines that are refused one by one do not make
// PlanUninstall fail; they are returned in plan.refused. The check is an EXPECT because gtest's
// ASSERT macros need a function that returns void. After a failure the error is printed and the
// caller goes on with whatever the plan holds.
UninstallPlan PlanOf(const std::string& bytes, const UninstallContext& context = TestContext(),
                     const std::string& recordPath = kRecord) {
    UninstallPlan plan;
    std::string error;
    EXPECT_TRUE(PlanUninstall(recordPath, bytes, context, plan, error)) << error;
    return plan;
}

// Keeps the order of the links, so comparisons with the result check the order as well as the
// paths.
Paths PathsOf(const std::vector<PlannedLink>& links) {
    Paths paths;
    for (const PlannedLink& link : links)
        paths.push_back(link.path);
    return paths;
}

// True if at least one text contains the part anywhere. This lets a test look for a path without
// fixing the wording around it; an empty list gives false.
bool Mentions(const std::vector<std::string>& texts, const std::string& part) {
    return std::any_of(texts.begin(), texts.end(),
                       [&](const std::string& t) { return t.find(part) != std::string::npos; });
}

} // namespace

// The record's path may hold blanks without being quoted, so the line cannot be cut into words.
// The program is taken off the front, and what remains loses its outer blanks and a pair of
// quotes. With nothing behind the program, or an empty line, the result is an empty path.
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
        // ".exe" inside a folder's name does not end the program
        {"C:\\A.exed\\VORNUNIN.EXE C:\\T\\INSTALLD.TXT", "C:\\T\\INSTALLD.TXT"},
        {"C:\\WINDOWS\\VORNUNIN.EXE", ""},
        {"C:\\WINDOWS\\VORNUNIN.EXE   ", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RecordPathFromCommandLine(c.commandLine), c.record) << c.commandLine;
}

// The switch counts in either letter case and with blanks or tabs around it, and it is taken out
// of the text before the record's path is read. "C:\T /S\INSTALLD.TXT" stays whole because a
// backslash follows "/S", so it is not a word there.
TEST(UninstallCommandLine, TheQuietSwitchIsAWordBeforeOrAfterTheRecord) {
    const struct {
        const char* commandLine;
        bool quiet;
        const char* record;
    } cases[] = {
        // as the entry's QuietUninstallString gives it
        {"C:\\WINDOWS\\VORNUNIN.EXE /S C:\\Program Files\\B\\T\\INSTALLD.TXT", true,
         "C:\\Program Files\\B\\T\\INSTALLD.TXT"},
        {"\"C:\\My Windows\\VORNUNIN.EXE\" /s C:\\A B\\INSTALLD.TXT", true,
         "C:\\A B\\INSTALLD.TXT"},
        {"C:\\My Windows\\vornunin.exe\t/S\t\"C:\\A B\\INSTALLD.TXT\"", true,
         "C:\\A B\\INSTALLD.TXT"},
        {"VORNUNIN.EXE C:\\A B\\INSTALLD.TXT /s", true, "C:\\A B\\INSTALLD.TXT"},
        {"VORNUNIN.EXE \"C:\\A B\\INSTALLD.TXT\"  /S  ", true, "C:\\A B\\INSTALLD.TXT"},
        {"VORNUNIN.EXE /S", true, ""},
        {"VORNUNIN.EXE /S   ", true, ""},
        // only a word of its own is the switch; inside the path it is the path's
        {"VORNUNIN.EXE /SC:\\T\\INSTALLD.TXT", false, "/SC:\\T\\INSTALLD.TXT"},
        {"VORNUNIN.EXE C:\\T /S\\INSTALLD.TXT", false, "C:\\T /S\\INSTALLD.TXT"},
        {"VORNUNIN.EXE C:\\T\\INSTALLD.TXT/S", false, "C:\\T\\INSTALLD.TXT/S"},
        {"VORNUNIN.EXE /Silent C:\\T\\INSTALLD.TXT", false, "/Silent C:\\T\\INSTALLD.TXT"},
        // the program's own name is not the switch
        {"\"C:\\x /S\" C:\\T\\INSTALLD.TXT", false, "C:\\T\\INSTALLD.TXT"},
        {"C:\\WINDOWS\\VORNUNIN.EXE C:\\T\\INSTALLD.TXT", false, "C:\\T\\INSTALLD.TXT"},
    };
    for (const auto& c : cases) {
        const UninstallCommand command = ParseUninstallCommand(c.commandLine);
        // Both results are checked for each line: a switch recognised wrongly would also cut a
        // piece out of the path, and one that is missed would stay in it.
        EXPECT_EQ(command.quiet, c.quiet) << c.commandLine;
        EXPECT_EQ(command.recordPath, c.record) << c.commandLine;
    }
}

// NormalisePath gives one spelling for each accepted path: backslashes, no doubled separators, and
// no final backslash except at a drive root. It returns an empty text for a path it refuses. The
// later folder and file comparisons can then work on a single form.
TEST(UninstallPaths, NormalisedOrRefusedWithAReason) {
    // A device name counts by the part before the extension, with trailing blanks ignored: "Con
    // .txt" is still the console. COM10, CONSOLE and nullable merely begin like a device and are
    // accepted. A part that ends in a dot or blank is refused, since Windows would open a
    // differently named file or folder.
    const struct {
        const char* path;
        const char* normal; // empty: refused
    } cases[] = {
        {"C:\\A\\\\B\\c.txt", "C:\\A\\B\\c.txt"}, // a doubled separator counts as one
        {"C:/A/B/", "C:\\A\\B"},
        {"C:\\", "C:\\"},
        {"\\\\host\\share\\T\\x", "\\\\host\\share\\T\\x"},
        {"C:\\T\\.hidden", "C:\\T\\.hidden"},
        {"INSTALLD.TXT", ""},
        {"T\\x.txt", ""},
        {"\\T\\x.txt", ""}, // the current drive's root is not an absolute path
        {"C:x.txt", ""},
        {"\\\\host", ""},
        {"\\\\", ""},
        {"\\\\?\\C:\\T\\x", ""}, // the device namespaces are no network paths
        {"\\\\.\\C:\\T\\x", ""},
        {"C:\\T\\..\\..\\WINDOWS\\x.dll", ""},
        {"C:\\T/../x.dll", ""},
        {"C:\\T\\.\\x", ""},
        {"C:\\T\\... \\x", ""},
        {"C:\\users\\u\\Documents.", ""}, // Windows drops the dot: Documents itself
        {"C:\\users\\u\\Documents \\x", ""},
        {"C:\\T\\x.txt:stream", ""},
        {"C:\\T\\*.exe", ""},
        {"C:\\T\\x\ty", ""},
        {"C:\\T\\x\x1Fy", ""},
        {"C:\\T\\x\x0By", ""},
        {"C:\\T\\x?.exe", ""},
        // Devices, in any folder and with any extension.
        {"C:\\T\\COM1", ""},
        {"C:\\T\\nul.txt", ""},
        {"C:\\T\\Con \\x", ""},
        {"C:\\T\\Con .txt", ""},
        {"C:\\T\\lpt9.log", ""},
        {"C:\\T\\COM\xC2\xB9", ""},
        {"C:\\T\\CONOUT$", ""},
        {"C:\\T\\COM10", "C:\\T\\COM10"},
        {"C:\\T\\CONSOLE.txt", "C:\\T\\CONSOLE.txt"},
        {"C:\\T\\nullable", "C:\\T\\nullable"},
    };
    for (const auto& c : cases) {
        std::string reason;
        const std::string normal = NormalisePath(c.path, &reason);
        EXPECT_EQ(normal, c.normal) << c.path;
        // Exactly one of the two texts may be filled: a refused path must give a reason, and an
        // accepted one must leave the reason empty.
        EXPECT_EQ(reason.empty(), !normal.empty()) << c.path << ": " << reason;
    }
    // Letter case is ignored, and a folder does not lie inside itself. The comparison goes by
    // whole parts: "C:\AB\c" begins with the text "C:\A" but lies in another folder.
    EXPECT_TRUE(IsInsideFolder("C:\\A\\b", "C:\\a"));
    // A drive root keeps its final backslash while other folders have none, so this case would
    // fail if a separator were simply added to the folder before comparing.
    EXPECT_TRUE(IsInsideFolder("C:\\A\\b", "C:\\"));
    EXPECT_FALSE(IsInsideFolder("C:\\A", "C:\\A"));
    EXPECT_FALSE(IsInsideFolder("C:\\", "C:\\"));
    EXPECT_FALSE(IsInsideFolder("C:\\AB\\c", "C:\\A"));
    // Above the share of a network path there is nothing to remove.
    EXPECT_EQ(ParentOf("\\\\host\\share\\T"), "\\\\host\\share");
    // An empty result marks the top, for a share as for a drive root, so a climb from parent to
    // parent comes to an end.
    EXPECT_EQ(ParentOf("\\\\host\\share"), "");
    EXPECT_EQ(ParentOf("C:\\T"), "C:\\");
    EXPECT_EQ(ParentOf("C:\\"), "");
}

// Paths in UTF-8 compare character by character. Under code page 932 the
// names below are double-byte characters whose trail bytes are "\" (0x5C in
// U+8868 and U+30BD) and a letter (0x41/0x61 in U+30A2 and U+30C2): folded
// and split byte by byte, "ア" and "ヂ" compare equal and "表" splits in two.
TEST(UninstallPaths, CharactersOutsideTheCodePageAreCharacters) {
    // The pairs marked different are near misses. ÷ and × lie 0x20 apart, as é and É do, yet they
    // are not two cases of one letter. The overlong bytes C1 81 and C1 9C would decode to 0x41 and
    // 0x5C, "A" and the backslash, if the decoder did not insist on the shortest form.
    const struct {
        const char* first;
        const char* second;
        bool same;
    } cases[] = {
        {"C:\\Caf\xC3\xA9", "c:\\CAF\xC3\x89", true},                           // é É
        {"C:\\\xD0\x94\xD0\xBC\xD0\xB8", "c:\\\xD0\xB4\xD0\x9C\xD0\x98", true}, // Дми дМИ
        {"C:\\\xCE\xB1\xCF\x82", "C:\\\xCE\x91\xCE\xA3", true},                 // ας ΑΣ
        {"C:\\\xD1\x91", "C:\\\xD0\x81", true},                                 // ё Ё
        {"C:\\\xE3\x82\xA2", "C:\\\xE3\x83\x82", false},                        // ア ヂ
        {"C:\\\xC3\xB7", "C:\\\xC3\x97", false},                                // ÷ ×
        {"C:\\\xE8\xA1\xA8", "C:\\\xE8\xA1\xA8", true},                         // 表
        {"C:\\\xE8\xA1", "C:\\\xE8\xA1\xA8", false},                            // cut short
        {"C:\\\xFF", "C:\\\xDF", false},                                        // not UTF-8
        {"C:\\\xC4\xBA", "C:\\\xC4\xB9", true},                                 // ĺ Ĺ
        {"C:\\\xC5\xBE", "C:\\\xC5\xBD", true},                                 // ž Ž
        {"C:\\\xD1\x90", "C:\\\xD0\x80", true},                                 // ѐ Ѐ
        // An overlong form is no character: not "A", not a backslash.
        {"C:\\\xC1\x81", "C:\\A", false},
        {"C:\\windows\xC1\x9CVORNUNIN.EXE", "C:\\windows\\VORNUNIN.EXE", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SameUtf8PathIgnoringCase(c.first, c.second), c.same)
            << c.first << " / " << c.second;

    const std::string install = "C:\\\xE3\x82\xA2\\\xE8\xA1\xA8\\Tessarine\\"; // C:\ア\表\Tessarine
    // The second file lies in a folder that differs from the install folder by one character, ヂ
    // instead of ア. If the two compared equal, precious.txt would be planned for removal; it has
    // to be refused as lying outside.
    const UninstallPlan plan =
        PlanOf(Record({" " + install + "tsr.exe",
                       " C:\\\xE3\x83\x82\\\xE8\xA1\xA8\\Tessarine\\precious.txt", // C:\ヂ\表\...
                       " MKDIR:" + install + "\xE3\x82\xBD"},                      // ソ
                      install),
               TestContext(), install + "INSTALLD.TXT");
    EXPECT_EQ(plan.files, (Paths{std::string(kConfig) + "vorntsr.ini", install + "tsr.exe"}));
    // Must stop the test when the list is empty, because the next line reads its first element.
    ASSERT_EQ(plan.refused.size(), 1u);
    EXPECT_NE(plan.refused[0].text.find("precious"), std::string::npos);
    EXPECT_NE(std::find(plan.folders.begin(), plan.folders.end(), install + "\xE3\x82\xBD"),
              plan.folders.end());
}

TEST(UninstallPlanOf, DefaultInstallationNamesEverythingItMade) {
    const UninstallPlan plan = PlanOf(DefaultRecord());
    const std::string i = kInstall, c = kConfig;
    EXPECT_EQ(plan.recordPath, kRecord);
    // installPath keeps the final backslash of the record's line, while the entries of
    // plan.folders have none.
    EXPECT_EQ(plan.installPath, kInstall);
    EXPECT_TRUE(plan.registered);
    EXPECT_EQ(plan.groupName, "Tessarine");
    EXPECT_EQ(plan.groupFolder, kGroup);
    // The group's links are the installation's group items, each starting its program.
    const std::string g = std::string(kGroup) + "\\";
    // No line of the record names these five links. They are made from the context's group item
    // list, in its order, once the GROUPNAME: line has been accepted.
    EXPECT_EQ(PathsOf(plan.groupLinks),
              (Paths{g + "Tessarine.lnk", g + "Click Me.lnk", g + "Brightmoss Web Page.lnk",
                     g + "Documentation Read Me First.lnk", g + "Order Form.lnk"}));
    // The item's target is stored with the %%INSTALLPATH%% placeholder, which has to be replaced
    // by this record's install folder.
    EXPECT_EQ(plan.groupLinks[3].target, i + "html\\manual.htm");
    EXPECT_EQ(PathsOf(plan.links), (Paths{std::string(kDesktop) + "Tessarine.lnk",
                                          std::string(kStartMenu) + "Tessarine.lnk"}));
    // A shortcut's target comes from the LINKITEMPATH: line that follows its LINKPATH: line.
    EXPECT_EQ(plan.links[0].target, i + "tsr.exe");
    // Live entries only, once each, without the record and the running uninstaller.
    EXPECT_EQ(plan.files,
              (Paths{c + "vorntsr.ini", i + "InstallLog.txt", i + "tsr.exe", i + "Arts.TopLevel",
                     i + "html\\manual.htm", i + "html\\htmlcover.jpg",
                     c + "Tessarine\\toplevel\\Arts.TopLevel"}));
    // The live line C:\windows\VORNUNIN.EXE equals ownPath. It is reported by this flag and is
    // missing from the files above, as a running program needs a treatment of its own.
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
    // Entries outside the install folder are accepted here too: the settings below the maker's
    // folder, the desktop links and the uninstaller in the Windows folder.
    EXPECT_TRUE(plan.refused.empty());
    EXPECT_TRUE(plan.kept.empty());
}

TEST(UninstallPlanOf, PartialInstallationIsPlannedAsFarAsItsRecordReaches) {
    // The required list failed on the uninstaller: it stays in the install
    // folder, where it runs from, and nothing follows the last move.
    const std::string i = kInstall, c = kConfig;
    UninstallContext context = TestContext();
    // With the uninstaller still in the install folder, its live line there must be taken for the
    // running program, just as the one in the Windows folder is after a complete installation.
    context.ownPath = i + "VORNUNIN.EXE";
    const UninstallPlan plan =
        PlanOf(Record({" " + i + "InstallLog.txt", "", " " + i + "INSTALLD.TXT", "",
                       " " + c + "vorntsr.ini", "", " " + i + "VORNUNIN.EXE", "",
                       " MKDIR:" + i + "html", "", " MKDIR:" + i}),
               context);
    EXPECT_TRUE(plan.refused.empty()) << "the install folder's own MKDIR: line";
    // The record has a live line for INSTALLD.TXT as well, but the list leaves it out, as it does
    // the uninstaller.
    EXPECT_EQ(plan.files, (Paths{c + "vorntsr.ini", i + "InstallLog.txt"}));
    EXPECT_TRUE(plan.ownFileNamed);
    // The context does name a group, but without a GROUPNAME: line in the record neither the group
    // nor its links may be planned.
    EXPECT_EQ(plan.groupName, "");
    EXPECT_TRUE(plan.links.empty() && plan.groupLinks.empty());
    // The two settings folders are planned although no MKDIR: line names them here. Roaming above
    // them is a protected folder and stays.
    EXPECT_EQ(plan.folders,
              (Paths{c + "Tessarine", "C:\\users\\u\\AppData\\Roaming\\Brightmoss", i + "html",
                     "C:\\Program Files\\Brightmoss\\Tessarine", "C:\\Program Files\\Brightmoss"}));
}

// Each case plans a small record and collects the planned folders above its install folder. A
// MKDIR: line is enough for an ordinary folder such as C:\Games, but not for a drive root, a share
// or a protected folder, even when the record names it.
TEST(UninstallPlanOf, FoldersAboveAnInstallFolderGoOnlyWhenTheRecordNamesThem) {
    const struct {
        const char* what;
        std::string install;
        std::vector<std::string> lines;
        Paths above; // the folders planned above the install folder
    } cases[] = {
        {"made before the installation", "C:\\Games\\Tessarine\\", {}, {}},
        {"made by it", "C:\\Games\\Tessarine\\", {" MKDIR:C:\\Games\\"}, {"C:\\Games"}},
        {"a drive root named", "C:\\Games\\Tessarine\\", {" MKDIR:C:\\"}, {}},
        {"a user's folder named",
         "C:\\users\\u\\Documents\\Tessarine\\",
         {" MKDIR:C:\\users\\u\\Documents", " MKDIR:C:\\users\\u"},
         {}},
        // Between the install folder and the maker's folder all is the maker's;
        // another folder of the program-files folder is another program's.
        {"in the maker's folder",
         "C:\\Program Files\\Brightmoss\\Suite\\Tessarine\\",
         {},
         {"C:\\Program Files\\Brightmoss\\Suite", "C:\\Program Files\\Brightmoss"}},
        {"in another maker's folder", "C:\\Program Files\\Other\\Tessarine\\", {}, {}},
        {"in the common files", "C:\\Program Files\\Common Files\\Tessarine\\", {}, {}},
        // On a network share the share, its host and "\\" never go.
        {"on a network share",
         "\\\\host\\share\\Apps\\Tessarine\\",
         {" MKDIR:\\\\host\\share\\Apps", " MKDIR:\\\\host\\share", " MKDIR:\\\\host"},
         {"\\\\host\\share\\Apps"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> lines = c.lines;
        // Gives each record a subfolder and a file of its own, so that the order check at the end
        // has two folders to compare.
        lines.push_back(" MKDIR:" + c.install + "html");
        lines.push_back(" " + c.install + "tsr.exe");
        const UninstallPlan plan =
            PlanOf(Record(lines, c.install), TestContext(), c.install + "INSTALLD.TXT");
        // Folder names in the plan have no final backslash, so it is cut off here before the
        // searches below.
        const std::string install = c.install.substr(0, c.install.size() - 1);
        Paths above;
        for (const std::string& folder : plan.folders) {
            EXPECT_NE(folder, "\\\\host");
            // IsInsideFolder is false for equal paths, so this gathers folders strictly above the
            // install folder. The html subfolder, the install folder itself and the settings
            // folders drop out.
            if (IsInsideFolder(install, folder)) above.push_back(folder);
        }
        EXPECT_EQ(above, c.above);
        // The install folder itself goes after its subfolder.
        const auto html = std::find(plan.folders.begin(), plan.folders.end(), install + "\\html");
        const auto self = std::find(plan.folders.begin(), plan.folders.end(), install);
        // The positions are compared only after both folders have been found: a missing one would
        // be end(), and the comparison would then say nothing about the order. The subfolder must
        // come first, because Windows does not remove a folder that still has something in it.
        EXPECT_TRUE(html != plan.folders.end() && self != plan.folders.end() && html < self);
    }
}

TEST(UninstallPlanOf, RecordsInAMachineOrUserFolderAreRefusedWhole) {
    const char* folders[] = {
        "C:\\",
        "C:\\windows\\",
        "C:\\Program Files\\",
        "C:\\users\\",    // holds the profile
        "C:\\users\\u\\", // the profile
        "C:\\users\\U\\DESKTOP\\",
        "C:\\users\\u\\Documents\\",
        "C:\\users\\u\\AppData\\Roaming\\",
        "C:\\users\\u\\Start Menu\\Programs\\Startup\\",
        "\\\\host\\share\\",
        // Inside the system's folders, where no installation lies.
        "C:\\windows\\Temp\\",
        "C:\\windows\\system32\\spool\\drivers\\color\\",
        "C:\\users\\u\\Temp\\Tessarine\\",
        "C:\\users\\u\\Temp\\",
    };
    for (const char* folder : folders) {
        UninstallPlan plan;
        std::string error;
        EXPECT_FALSE(PlanUninstall(std::string(folder) + "INSTALLD.TXT",
                                   Record({" " + std::string(folder) + "tsr.exe"}, folder),
                                   TestContext(), plan, error))
            << folder;
        EXPECT_FALSE(error.empty());
        // A refused record must leave nothing to act on, although its tsr.exe line lies within the
        // folder that the record names.
        EXPECT_TRUE(plan.files.empty() && plan.folders.empty()) << folder;
    }
}

// One bad line costs only itself: it goes to plan.refused with its number, its value and a reason,
// and the rest of the record is followed. RecordsThatAreRefusedWhole below has the faults that
// stop everything.
TEST(UninstallPlanOf, LinesThatAreNotFollowed) {
    const std::string i = kInstall, c = kConfig, d = kDesktop, s = kStartMenu;
    // Several rows lie just beyond a limit: Tessarine2 shares its beginning with the install
    // folder's name, "tessarine" differs from the group by letter case, and 201 letters are one
    // more than a group name may have. With two GROUPNAME: lines the first is followed and the
    // second refused.
    const struct {
        std::vector<std::string> lines; // the refused one is the last, or the shortcut's
        const char* why;                // a word of the reason
    } cases[] = {
        {{" tsr.exe"}, "absolute"},
        {{" html\\manual.htm"}, "absolute"},
        {{" " + i + "..\\..\\..\\windows\\system.ini"}, "\"..\""},
        {{" " + i + "html/../../../../windows/win.ini"}, "\"..\""},
        {{" C:\\windows\\win.ini"}, "outside"},
        {{" C:\\Program Files\\Brightmoss\\Tessarine2\\x.exe"}, "outside"},
        {{" " + i.substr(0, i.size() - 1)}, "outside"}, // the install folder as a file
        {{" " + i + "x.exe:hidden"}, "\":\""},
        {{" " + c + "OtherProduct\\settings.ini"}, "maker's folder"},
        {{" " + c + "other.ini"}, "maker's folder"},
        {{" MKDIR:C:\\windows\\system32"}, "outside"},
        {{" MKDIR:" + c + "OtherProduct"}, "outside"},
        {{" MKDIR:" + i + ".."}, "\"..\""},
        {{" LINKPATH:" + d + "notes.txt"}, "shortcut"},
        {{" LINKPATH:C:\\users\\u\\Documents\\Tessarine.lnk"}, "shortcut"},
        {{" LINKPATH:" + d + "..\\Tessarine.lnk"}, "\"..\""},
        {{" LINKPATH:" + s + "Programs\\Startup\\Tessarine.lnk"}, "shortcut"},
        {{" LINKPATH:" + d + "Sub\\Tessarine.lnk"}, "shortcut"},
        {{" LINKPATH:" + d + "My own.lnk", " LINKITEMPATH:C:\\Tools\\mine.exe"}, "program"},
        {{" LINKPATH:" + d + "My own.lnk", " LINKITEMPATH:x"}, "program"},
        {{" LINKPATH:" + d + "My own.lnk"}, "program"},
        // A program that is the install folder itself, or another product's.
        {{" LINKPATH:" + d + "T.lnk", " LINKITEMPATH:" + i.substr(0, i.size() - 1)}, "program"},
        {{" LINKPATH:" + d + "Other.lnk",
          " LINKITEMPATH:C:\\Program Files\\Brightmoss\\Other\\other.exe"},
         "program"},
        {{" LINKITEMPATH:" + i + "tsr.exe"}, "follows no shortcut"},
        {{" LINKPATH:" + d + "Tessarine.lnk", " LINKITEMPATH:" + i + "tsr.exe",
          " LINKITEMPATH:" + i + "clickme.exe"},
         "second program"},
        {{" GROUPNAME:..\\..\\Startup"}, "group"},
        {{" GROUPNAME:Startup"}, "Tessarine's program group"},
        {{" GROUPNAME:Tessarine Tools"}, "Tessarine's program group"},
        {{" GROUPNAME:tessarine"}, "Tessarine's program group"},
        {{" GROUPNAME:Tessarine)][deletegroup(Startup"}, "group"},
        {{" GROUPNAME:"}, "group"},
        {{" GROUPNAME: Tessarine"}, "group"},
        {{" GROUPNAME:..."}, "group"},
        {{" GROUPNAME:" + std::string(201, 'T')}, "group"},
        {{" GROUPNAME:Tessarine", " GROUPNAME:Tessarine"}, "once"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines.back());
        // The refused line sits among good ones, which are still followed.
        std::vector<std::string> lines = {" " + i + "tsr.exe"};
        // The good file before these lines and the one after them must both be planned, which
        // shows that reading goes on past a refusal.
        lines.insert(lines.end(), c.lines.begin(), c.lines.end());
        lines.push_back(" " + i + "readme.txt");
        const UninstallPlan plan = PlanOf(Record(lines));
        // A shortcut that starts no program of the installation is refused at
        // its own line; one that names two programs at both.
        const bool twoPrograms = std::string(c.why) == "second program";
        ASSERT_EQ(plan.refused.size(), twoPrograms ? 2u : 1u);
        // The last refusal is the one examined. For a shortcut with two programs that is the
        // second program line, as the shortcut's own refusal comes before it.
        const RefusedLine& refused = plan.refused.back();
        // Index of the refused line within the case, by default its last line. For a shortcut
        // refused over its program it is the LINKPATH: line, index 0, even if a LINKITEMPATH: line
        // follows.
        size_t at = c.lines.size() - 1;
        if (c.lines[0].find("LINKPATH:") != std::string::npos && std::string(c.why) == "program")
            at = 0;
        EXPECT_EQ(refused.number, static_cast<int>(8 + at));
        const std::string& text = refused.text;
        const std::string& line = c.lines[at];
        // The reported text is the line without its flag and tag, so it must be the end of the
        // line: " GROUPNAME:Startup" is reported as "Startup".
        EXPECT_EQ(line.substr(line.size() - text.size()), text) << "the line's value";
        EXPECT_NE(refused.reason.find(c.why), std::string::npos) << refused.reason;
        EXPECT_EQ(plan.files,
                  (Paths{std::string(kConfig) + "vorntsr.ini", i + "tsr.exe", i + "readme.txt"}));
        // Cases without a followed shortcut have no links and pass. The loop makes sure that no
        // refused shortcut, such as "My own.lnk", is in the plan.
        for (const PlannedLink& link : plan.links)
            EXPECT_EQ(link.path, d + "Tessarine.lnk");
        // Catches a folder from a refused MKDIR: line, such as C:\windows\system32: the folders
        // expected here all have the maker's name in their path.
        for (const std::string& folder : plan.folders)
            EXPECT_NE(folder.find("Brightmoss"), std::string::npos) << folder;
    }
}

// These faults put the whole record in doubt, so PlanUninstall returns false with an error. They
// lie in the title, the time stamp, the header's entries, the form of a line or the place and name
// of the record file. An unknown flag or tag belongs here too, unlike a path that is merely
// refused.
TEST(UninstallPlanOf, RecordsThatAreRefusedWhole) {
    const std::string good = DefaultRecord();
    // Changes the first occurrence in a copy of the good record, so a case differs from an
    // accepted record in one place. If the text is not found, replace throws out_of_range, so a
    // case cannot silently test the unchanged record.
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string text = good;
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    const struct {
        // Says which fault the row holds; printed when a check fails. In the row for a drive root
        // the record's path and its install folder agree, so the refusal can only come from the
        // root itself.
        const char* what;
        std::string recordPath;
        std::string bytes;
    } cases[] = {
        {"empty", kRecord, ""},
        {"only empty lines", kRecord, "\r\n\r\n"},
        {"no title", kRecord, " " + std::string(kInstall) + "tsr.exe\r\n"},
        {"a comment before the title", kRecord, ";made by hand\r\n" + good},
        {"an empty line before the title", kRecord, "\r\n" + good},
        {"another file", kRecord, "[Tessarine]\r\nApplicationPath=C:\\\r\n"},
        {"binary", kRecord, std::string("MZ\0\0", 4)},
        {"a flag that is neither", kRecord, good + "*C:\\windows\\win.ini\r\n"},
        {"an unknown tag", kRecord, good + " DELTREE:C:\\windows\r\n"},
        {"another product's", kRecord, replaced("APPLICATION:Tessarine", "APPLICATION:Freshline")},
        {"the product's name in other letters", kRecord,
         replaced("APPLICATION:Tessarine", "APPLICATION:TESSARINE")},
        {"a title that is a live line", kRecord, " " + good.substr(1)},
        {"no install folder", kRecord, replaced(" INSTALLPATH:", " ;INSTALLPATH:")},
        {"no product", kRecord, replaced(" APPLICATION:", " ;APPLICATION:")},
        {"a second install folder", kRecord, good + " INSTALLPATH:C:\\windows\\\r\n"},
        {"the install folder twice", kRecord, good + " INSTALLPATH:" + kInstall + "\r\n"},
        {"a second product", kRecord, good + " APPLICATION:Tessarine\r\n"},
        {"no time stamp", kRecord, replaced(";Wed Apr 16 07:23:08 2008\r\n", "")},
        {"31 February", kRecord, Record({}, kInstall, "Sat Feb 31 07:23:08 2008")},
        {"a negative day", kRecord, Record({}, kInstall, "Wed Apr -1 07:23:08 2008")},
        {"a wrong weekday", kRecord, Record({}, kInstall, "Mon Apr 16 07:23:08 2008")},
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
        // The faulty line often stands at the very end, behind a full set of good entries. What
        // was read before it must not remain in the plan.
        EXPECT_TRUE(plan.files.empty() && plan.folders.empty() && plan.links.empty()) << c.what;
    }
}

TEST(UninstallPlanOf, LineEndsAsTheInstallerOrAnEditorLeavesThem) {
    std::string bare = DefaultRecord();
    // Erases each "\r" and searches on from the "\n" that has moved into its place, which leaves
    // bare "\n" line ends.
    for (size_t at = bare.find("\r\n"); at != std::string::npos; at = bare.find("\r\n", at))
        bare.erase(at, 1);
    bare.pop_back(); // the last line without its line end
    // Compared with the plan of the untouched record, so a line lost or altered by the other line
    // ends, above all the last one, would show.
    EXPECT_EQ(PlanOf(bare).files, PlanOf(DefaultRecord()).files);
    EXPECT_EQ(PathsOf(PlanOf(bare).links), PathsOf(PlanOf(DefaultRecord()).links));
}

TEST(UninstallPlanOf, ARecordThatIsNotTheRegisteredOneKeepsWhatTheInstallationsShare) {
    // A reinstallation elsewhere made the entry name another record: this
    // one may remove what lies in its own install folder, nothing more.
    UninstallContext context = TestContext();
    // The same record as in the default test, with only the registration changed, so each
    // difference in the plan below comes from that.
    context.registered = false;
    context.registeredRecord = "C:\\Other Place\\Tessarine\\INSTALLD.TXT";
    const UninstallPlan plan = PlanOf(DefaultRecord(), context);
    const std::string i = kInstall;
    EXPECT_FALSE(plan.registered);
    EXPECT_EQ(plan.files, (Paths{i + "InstallLog.txt", i + "tsr.exe", i + "Arts.TopLevel",
                                 i + "html\\manual.htm", i + "html\\htmlcover.jpg"}));
    EXPECT_FALSE(plan.ownFileNamed) << "the registered installation's uninstaller";
    EXPECT_EQ(plan.groupName, "");
    EXPECT_TRUE(plan.links.empty() && plan.groupLinks.empty());
    // The maker's folder is still planned although it lies above the install folder. The Games
    // record at the end shows the other case: a folder above that is there through its MKDIR: line
    // alone is kept.
    EXPECT_EQ(plan.folders,
              (Paths{i + "html", i + "theme", "C:\\Program Files\\Brightmoss\\Tessarine",
                     "C:\\Program Files\\Brightmoss"}));
    // Whatever this record would otherwise remove but must leave to the registered installation
    // has to be listed in plan.kept, so that the user can be told of it.
    for (const char* kept : {"the program group Tessarine", "Desktop\\Tessarine.lnk", "vorntsr.ini",
                             "toplevel\\Arts.TopLevel", "C:\\windows\\VORNUNIN.EXE",
                             "the settings folder", "the uninstall entry"})
        EXPECT_TRUE(Mentions(plan.kept, kept)) << kept;
    // A kept item is no refusal: its line is valid, but the installations share what it names.
    EXPECT_TRUE(plan.refused.empty());
    const std::string question = UninstallQuestion("Tessarine by Brightmoss", plan);
    // The question has to state both the limit and the record that the entry really names, as the
    // user may have started the wrong uninstaller.
    EXPECT_NE(question.find("and nothing else"), std::string::npos) << question;
    EXPECT_NE(question.find(context.registeredRecord), std::string::npos) << question;

    // The registered installation inside this record's folder stays whole,
    // and so does a folder that holds it.
    context.registeredRecord = i + "Sub\\New\\INSTALLD.TXT";
    const UninstallPlan around =
        PlanOf(Record({" " + i + "tsr.exe", " " + i + "Sub\\New\\tsr.exe", " MKDIR:" + i + "Sub",
                       " MKDIR:" + i + "Sub\\New", " MKDIR:" + i + "Sub\\New\\html"}),
               context);
    // Sub\New\tsr.exe is within this record's own install folder and would otherwise be planned;
    // the registered installation's claim goes first.
    EXPECT_EQ(around.files, (Paths{i + "tsr.exe"}));
    // Neither Sub\New with its html folder nor Sub, which holds them, may be planned, although
    // MKDIR: lines name all three.
    for (const std::string& folder : around.folders)
        EXPECT_EQ(folder.find("Sub"), std::string::npos) << folder;
    EXPECT_TRUE(Mentions(around.kept, i + "Sub\\New\\tsr.exe"));
    EXPECT_TRUE(Mentions(around.kept, "the folder " + i + "Sub\\"));

    // Folders above its own install folder are not its to remove either.
    const std::string games = "C:\\Games\\Tessarine\\";
    const UninstallPlan above = PlanOf(Record({" MKDIR:C:\\Games", " " + games + "tsr.exe"}, games),
                                       context, games + "INSTALLD.TXT");
    // The exact list also shows that no settings folder is planned for a record that is not
    // registered.
    EXPECT_EQ(above.folders, (Paths{"C:\\Games\\Tessarine"}));
    EXPECT_TRUE(Mentions(above.kept, "C:\\Games\\"));
}

// The first spelling of an item wins: "TSR.EXE", "HTML" and "t.LNK" add nothing to the entries
// already there, and such a repetition is no refusal. A LINKITEMPATH: line belongs to a shortcut
// only when no other entry stands between the two.
TEST(UninstallPlanOf, EachItemOnceAndAProgramLineOnlyForTheShortcutJustBeforeIt) {
    const std::string i = kInstall, d = kDesktop;
    const UninstallPlan plan = PlanOf(Record({
        " " + i + "tsr.exe",
        " " + i + "TSR.EXE",
        " MKDIR:" + i + "html",
        " MKDIR:" + i + "HTML",
        " LINKPATH:" + d + "T.lnk",
        " LINKITEMPATH:" + i + "tsr.exe",
        " LINKPATH:" + d + "t.LNK",
        " LINKITEMPATH:" + i + "tsr.exe",
        // Another entry between a shortcut and a program line parts them.
        " LINKPATH:" + d + "My own.lnk",
        " " + i + "readme.txt",
        " LINKITEMPATH:" + i + "tsr.exe",
    }));
    EXPECT_EQ(plan.files,
              (Paths{std::string(kConfig) + "vorntsr.ini", i + "tsr.exe", i + "readme.txt"}));
    EXPECT_EQ(std::count(plan.folders.begin(), plan.folders.end(), i + "HTML"), 0);
    EXPECT_EQ(PathsOf(plan.links), (Paths{d + "T.lnk"}));
    // One interruption gives two refusals: the shortcut is left without a program, and the program
    // line is left without a shortcut.
    ASSERT_EQ(plan.refused.size(), 2u);
    EXPECT_EQ(plan.refused[0].number, 15);
    EXPECT_EQ(plan.refused[1].number, 17);
}

TEST(UninstallPlanOf, ARecordOfManyThousandLinesIsPlannedEachItemOnce) {
    // Every line twice, the second time in capitals: a record of this size
    // took the planner minutes when each new line was compared with all.
    std::vector<std::string> lines;
    // Three lines for each of the 20000 files make 60000 entries, enough for a search through all
    // earlier entries to be felt in the running time.
    const size_t kFiles = 20000;
    for (size_t k = 0; k < kFiles; ++k) {
        const std::string name = std::string(kInstall) + "data\\file" + std::to_string(k) + ".dat";
        lines.push_back(" " + name);
        std::string upper = name;
        // The cast is needed because toupper is undefined for a negative value, which a plain char
        // can have. The whole path is raised, the folders too, not just the file's name.
        for (char& c : upper)
            c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
        lines.push_back(" " + upper);
        // k % 100 gives the names f0 to f99, so each of these folders is named 200 times and must
        // still be planned once.
        lines.push_back(" MKDIR:" + std::string(kInstall) + "data\\f" + std::to_string(k % 100));
    }
    const UninstallPlan plan = PlanOf(Record(lines));
    EXPECT_EQ(plan.files.size(), kFiles + 1); // and the profile file
    // data\f0..f99, data, the install folder, the maker's folder, two of the settings
    EXPECT_EQ(plan.folders.size(), 100u + 1 + 1 + 1 + 2);
}

// Items whose names hold a folder part, "Sub\X" and "..\Startup\Y", would put their links outside
// the group's own folder. They are left out of groupLinks, and one of the three items remains.
TEST(UninstallPlanOf, TheGroupsLinksAreItsItemsInItsOwnFolder) {
    UninstallContext context = TestContext();
    context.groupItemList = "%%INSTALLPATH%%tsr.exe\tTessarine;%%INSTALLPATH%%x.exe\tSub\\X;"
                            "%%INSTALLPATH%%y.exe\t..\\Startup\\Y";
    const UninstallPlan plan = PlanOf(Record({" GROUPNAME:Tessarine"}), context);
    EXPECT_EQ(PathsOf(plan.groupLinks), (Paths{std::string(kGroup) + "\\Tessarine.lnk"}));
    // A group name that the product gives but no group can have is not followed.
    context.groupName = "Tess]arine";
    const UninstallPlan odd = PlanOf(Record({" GROUPNAME:Tess]arine"}), context);
    EXPECT_EQ(odd.groupName, "");
    EXPECT_EQ(odd.refused.size(), 1u);
    // Nor do folders between the maker's folder and a deeper product folder go.
    context = TestContext();
    context.configSubfolder = std::string(kConfig) + "Suite\\Tessarine";
    const UninstallPlan deeper =
        PlanOf(Record({" MKDIR:" + std::string(kConfig) + "Suite\\Tessarine\\cache"}), context);
    // On the install side the folder Suite between the maker's folder and the product goes, as an
    // earlier test shows. On the settings side it must stay, even with a folder below it named by
    // the record.
    EXPECT_EQ(
        std::count(deeper.folders.begin(), deeper.folders.end(), std::string(kConfig) + "Suite"),
        0);
}

// The stamp must have exactly the form ctime writes, without its line end: a day below 10 is
// padded with a blank, so "Dec  6" is read and "Apr 06" is not. The date must exist and fall on
// the weekday given. February 29 is accepted for 2000, which 400 divides, and refused for 1900.
TEST(UninstallTimeStamp, ReadInCtimeFormWithARealDate) {
    const struct {
        const char* text;
        bool valid;
        StampTime time;
    } cases[] = {
        {"Wed Apr 16 07:23:08 2008", true, {2008, 4, 16, 7, 23, 8}},
        {"Sun Dec  6 23:59:59 2026", true, {2026, 12, 6, 23, 59, 59}},
        {"Fri Feb 29 00:00:00 2008", true, {2008, 2, 29, 0, 0, 0}},
        {"Sat Feb 29 00:00:00 2009", false, {}}, // no leap year
        {"Tue Feb 29 00:00:00 2000", true, {2000, 2, 29, 0, 0, 0}},
        {"Fri Feb 29 00:00:00 1900", false, {}},
        {"Wed Apr 31 07:23:08 2008", false, {}},
        {"Wed Apr 16 24:00:00 2008", false, {}},
        {"Wed Apr 16 07:60:00 2008", false, {}},
        {"Wed Apr 16 -7:23:08 2008", false, {}},
        {"Wed Apr 06 07:23:08 2008", false, {}}, // ctime pads with a blank
        {"Thu Apr 16 07:23:08 2008", false, {}},
        {"Wed Foo 16 07:23:08 2008", false, {}},
        {"Wed Apr 16 07:23 2008", false, {}},
        {"Wed Apr 16 07:23:08 2008 ", false, {}},
        {"", false, {}},
    };
    for (const auto& c : cases) {
        StampTime t;
        ASSERT_EQ(ParseTimeStamp(c.text, t), c.valid) << c.text;
        // What a refused text leaves in t is not checked, so the comparison below is for valid
        // stamps.
        if (!c.valid) continue;
        // Put into vectors, the six numbers are compared at once, and gtest prints them all when
        // they differ.
        EXPECT_EQ(std::vector<int>({t.year, t.month, t.day, t.hour, t.minute, t.second}),
                  std::vector<int>({c.time.year, c.time.month, c.time.day, c.time.hour,
                                    c.time.minute, c.time.second}))
            << c.text;
    }
}

TEST(UninstallMenuEntry, TheDesktopEntryThatStartsExactlyTheShortcutOrItsProgram) {
    // Wine's menu builder names the shortcut (Start menu) or its program
    // (desktop), escaped as a desktop entry and then for the shell.
    const std::string link = "C:\\users\\root\\Desktop\\Tessarine.lnk";
    const std::string target = "C:\\Program Files\\Brightmoss\\Tessarine\\tsr.exe";
    // One backslash of the path is doubled for the shell and doubled again for the desktop entry,
    // so the file holds four, and the C++ literal needs eight to write them.
    const std::string exec = "Exec=env WINEPREFIX=\"/p\" wine-stable "
                             "C:\\\\\\\\users\\\\\\\\root\\\\\\\\Desktop\\\\\\\\Tessarine.lnk\n";
    // The blank in "Program Files" carries two backslashes in the file, for the same two rounds of
    // escaping. The blank before the line end belongs to the test: it must not count as a further
    // argument.
    const std::string program = "Exec=env WINEPREFIX=\"/p\" wine-stable C:\\\\\\\\Program\\\\ "
                                "Files\\\\\\\\Brightmoss\\\\\\\\Tessarine\\\\\\\\tsr.exe \n";
    // The last argument of the Exec line must equal the link or the target as a whole. "X" put
    // before the path, " --more" behind it and ".bak" at its end all prevent a match, and so does
    // "e", which is merely the end of both names. The group line must come first, with at most
    // empty lines before it.
    const struct {
        std::string text;
        bool matches;
    } cases[] = {
        {"[Desktop Entry]\nName=Tessarine\n" + exec + "Type=Application\n", true},
        {"\r\n[Desktop Entry]\r\n" + exec, true},
        {"[Desktop Entry]\nName=Tessarine\n" + program + "Type=Application\n", true},
        {"[Desktop Entry]\nExec=wine \"C:\\\\\\\\users\\\\\\\\root\\\\\\\\Desktop\\\\\\\\"
         "Tessarine.lnk\"\n",
         true},
        {"[Desktop Entry]\nName=Tessarine\nExec=wine C:\\\\\\\\other.lnk\n", false},
        // The shortcut's name inside another argument, or another after it.
        {"[Desktop Entry]\nExec=wine X" + exec.substr(exec.find("C:")), false},
        {"[Desktop Entry]\n" + exec.substr(0, exec.size() - 1) + " --more\n", false},
        {"[Desktop Entry]\n" + program.substr(0, program.size() - 2) + ".bak\n", false},
        {"[Desktop Entry]\nExec=wine e\n", false},
        {"[Desktop Entry]\nName=Tessarine\n", false},
        {"Name=Tessarine\n[Desktop Entry]\n" + exec, false},
        {"My own notes about Tessarine\n" + exec, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsMenuEntryFor(c.text, link, target), c.matches) << c.text;
    // An empty link or target must not match anything. The last of these three checks has an Exec
    // line with an empty argument, which a plain comparison would find equal to the empty target.
    EXPECT_FALSE(IsMenuEntryFor("[Desktop Entry]\n" + exec, "", ""));
    EXPECT_FALSE(IsMenuEntryFor("[Desktop Entry]\n" + program, link, ""));
    EXPECT_FALSE(IsMenuEntryFor("[Desktop Entry]\nExec=wine \"\"\n", link, ""));
}

// The name becomes both a folder and a piece of a command. A backslash would split the folder, and
// a closing dot or blank would be dropped by Windows and lead to another one. Parentheses,
// brackets and commas would break up the command, as the row "Tessarine)][deletegroup(Startup" in
// an earlier test tries to do. The longest name accepted has 200 characters.
TEST(UninstallGroupName, OnlyANameThatAFolderAndACommandCanHold) {
    const struct {
        std::string name;
        bool usable;
    } cases[] = {
        {"Tessarine", true},
        {"Brightmoss Tessarine 2", true},
        {std::string(200, 'T'), true},
        {std::string(201, 'T'), false},
        {"", false},
        {" Tessarine", false},
        {"Tessarine ", false},
        {"..", false},
        {". .", false},
        {"Tessarine.", false},
        {"Tess\\arine", false},
        {"Tess(arine", false},
        {"Tess]arine", false},
        {"Tess\tarine", false},
        {"Tess,arine", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsUsableGroupName(c.name), c.usable) << "\"" << c.name << "\"";
}

TEST(UninstallQuestionAndSummary, SayWhatWillHappenAndWhatDid) {
    const UninstallPlan plan = PlanOf(
        Record({" " + std::string(kInstall) + "tsr.exe", " C:\\victim.txt", " GROUPNAME:Startup"}));
    const std::string question = UninstallQuestion("Tessarine by Brightmoss", plan);
    // Position 0 means that the question opens with this sentence, before anything about the
    // record's lines.
    EXPECT_EQ(question.find("Do you want to remove Tessarine by Brightmoss from this computer?"),
              0u);
    EXPECT_NE(
        question.find("will not be followed:\n    line 8 of the list, \"C:\\victim.txt\" - it "
                      "lies outside the installation's folders\n    line 9 of the list, "
                      "\"Startup\" - it is not the name of Tessarine's program group"),
        std::string::npos)
        << question;

    // Twenty refused lines are all asked about; more are counted.
    std::vector<std::string> many;
    // Makes victim0 to victim20, 21 lines, one more than the question shows.
    for (int k = 0; k < 21; ++k)
        many.push_back(" C:\\victim" + std::to_string(k) + ".txt");
    UninstallPlan crowded = PlanOf(Record(many));
    ASSERT_EQ(crowded.refused.size(), 21u);
    std::string asked = UninstallQuestion("Tessarine by Brightmoss", crowded);
    // victim20 is the twenty-first and is merely counted in "and 1 more"; victim19 is the last one
    // shown by name.
    EXPECT_EQ(asked.find("victim20.txt"), std::string::npos);
    EXPECT_NE(asked.find("victim19.txt"), std::string::npos);
    EXPECT_NE(asked.find("and 1 more"), std::string::npos);
    // Leaves exactly twenty refusals, the limit itself: all are shown, and the word "more" must
    // not occur in the question.
    crowded.refused.pop_back();
    asked = UninstallQuestion("Tessarine by Brightmoss", crowded);
    EXPECT_NE(asked.find("victim19.txt"), std::string::npos);
    EXPECT_EQ(asked.find("more"), std::string::npos) << asked;
    // No installation named by the entry at all.
    UninstallContext none = TestContext();
    none.registered = false;
    // With no registered record the question has no path to show and must say so. There is no
    // uninstall entry that belongs to another installation either, so plan.kept must not mention
    // one.
    none.registeredRecord.clear();
    const UninstallPlan unnamed = PlanOf(DefaultRecord(), none);
    asked = UninstallQuestion("Tessarine by Brightmoss", unnamed);
    EXPECT_NE(asked.find("(it names none)"), std::string::npos) << asked;
    EXPECT_FALSE(Mentions(unnamed.kept, "the uninstall entry"));

    // The two refusals come first and the four results below follow, so tsr.exe is outcomes[2] and
    // the uninstaller outcomes[4]; the last check relies on these positions.
    std::vector<RemovalOutcome> outcomes = RefusedOutcomes(plan);
    outcomes.insert(outcomes.end(),
                    {
                        {"C:\\T\\tsr.exe", RemovalResult::Removed, "", true},
                        {"C:\\T\\", RemovalResult::Left, "the folder still holds notes.txt", false},
                        {"C:\\W\\VORNUNIN.EXE", RemovalResult::AtRestart, "", true},
                        {"C:\\D\\Tessarine.lnk", RemovalResult::AlreadyGone, "", true},
                    });
    // The summary groups by result, not in the order of the list: what was left comes first, as
    // the user may have to act on it. The three left are the two refused lines and the folder.
    // Reasons follow a dash, and lines end in "\r\n".
    EXPECT_EQ(UninstallSummaryText(outcomes),
              "Left in place (3):\r\n"
              "    line 8 of the list, \"C:\\victim.txt\" - not followed: it lies outside the "
              "installation's folders\r\n"
              "    line 9 of the list, \"Startup\" - not followed: it is not the name of "
              "Tessarine's program group\r\n"
              "    C:\\T\\ - the folder still holds notes.txt\r\n"
              "\r\n"
              "Removed when Windows next starts (1):\r\n"
              "    C:\\W\\VORNUNIN.EXE\r\n"
              "\r\n"
              "Removed (1):\r\n"
              "    C:\\T\\tsr.exe\r\n"
              "\r\n"
              "Already gone (1):\r\n"
              "    C:\\D\\Tessarine.lnk\r\n");
    EXPECT_FALSE(NothingLeft(outcomes));
    // The last field of an outcome decides here. The folder held by notes.txt has false, and the
    // refused lines do not count either, so three items are left and yet another run is not
    // suggested.
    EXPECT_FALSE(InstallationItemLeft(outcomes)) << "nothing left that another run could remove";
    EXPECT_EQ(UninstallHeadline("Tessarine", outcomes),
              "Tessarine has been removed, except for the items left in place below.");
    // Also left, but with true in the last field: the program may be closed later, so the headline
    // must now advise running the uninstaller again.
    outcomes.push_back({"C:\\T\\held.exe", RemovalResult::Left, "it is in use by a program", true});
    EXPECT_TRUE(InstallationItemLeft(outcomes));
    EXPECT_NE(UninstallHeadline("Tessarine", outcomes).find("run the uninstaller again"),
              std::string::npos);
    // One item removed and one waiting for the next start of Windows: nothing is left in place, so
    // the headline makes no exception.
    EXPECT_EQ(UninstallHeadline("Tessarine", {outcomes[2], outcomes[4]}),
              "Tessarine has been removed from this computer.");
}
