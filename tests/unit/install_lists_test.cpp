// The list syntax of the folder, relocation and profile item lists, and the
// path-text rules the moves rely on.
#include "install/list_entries.h"
#include "install/path_text.h"
#include "install/status_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Entries = std::vector<std::string>;

// Runs the installer's text helpers over tables of inputs and expected results: list and entry
// splitting, the folder parts, levels and letter case of paths, and the names and stamps in status
// lines. The tests share no state, so they can run in any order. The checks inside the row loops
// are EXPECT ones that print the row's name or input, so one wrong row is reported and the rows
// after it still run.
TEST(InstallLists, EntriesSplitAtRunsOfSemicolons) {
    struct Row {
        const char* name;
        const char* list;
        Entries expected;
    };
    const Row rows[] = {
        {"one entry", "a", {"a"}},
        {"two entries", "a;b", {"a", "b"}},
        {"a run counts as one separator", "a;;;b", {"a", "b"}},
        {"trailing separator adds nothing", "a;b;", {"a", "b"}},
        {"leading separators add nothing", ";;a", {"a"}},
        {"only separators", ";;;", {}},
        {"empty list", "", {}},
        {"fields inside are kept", "K=V1=V2;x\ty", {"K=V1=V2", "x\ty"}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(SplitListEntries(row.list), row.expected) << row.name;
    // A null list counts as an empty one, so the helper can be called without a list at hand.
    EXPECT_TRUE(SplitListEntries(nullptr).empty());
}

TEST(InstallLists, LongEntriesAreCutAndTheRestStillSplits) {
    // The excess of an overlong entry is dropped up to its semicolon instead of becoming an entry
    // of its own: 300 letters and "next" give two entries, not three.
    const std::string longEntry(300, 'x');
    const Entries entries = SplitListEntries((longEntry + ";next").c_str());
    // Stops the test here, because the lines below index both entries.
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0], std::string(kListEntryLength, 'x'));
    EXPECT_EQ(entries[1], "next");
}

// Only the first separator and the run directly behind it divide the entry; later ones belong to
// the second field. So "K=V1=V2" gives "K" and "V1=V2", while "K==V1" gives "K" and "V1". An empty
// second field still counts as found, as "K=" shows.
TEST(InstallLists, FieldsSplitAtTheFirstSeparatorAndSkipItsRun) {
    struct Row {
        const char* name;
        const char* entry;
        char separator;
        bool found;
        const char* first;
        const char* second;
    };
    const Row rows[] = {
        {"relocation entry", "src\\*.HTM\tdst\\", '\t', true, "src\\*.HTM", "dst\\"},
        {"run of tabs", "src\t\t\tdst", '\t', true, "src", "dst"},
        {"no tab: skipped", "src dst", '\t', false, "", ""},
        {"value may hold '='", "K=V1=V2", '=', true, "K", "V1=V2"},
        {"run of '=' skipped", "K==V1", '=', true, "K", "V1"},
        {"empty value", "K=", '=', true, "K", ""},
        {"no '='", "PatchLevel12", '=', false, "", ""},
    };
    for (const Row& row : rows) {
        // New strings for each row: where no separator is found both must end up empty, and no
        // field of the row before can hide a mistake.
        std::string first, second;
        EXPECT_EQ(SplitEntryFields(row.entry, row.separator, first, second), row.found) << row.name;
        EXPECT_EQ(first, row.first) << row.name;
        EXPECT_EQ(second, row.second) << row.name;
    }
}

// The separator stays on the folder, so folder plus file name gives the path back. Backslash,
// slash and the drive's colon all end a folder: "C:*.txt" is cut behind the colon.
TEST(InstallPathText, FolderPart) {
    struct Row {
        const char* path;
        const char* folder;
    };
    const Row rows[] = {
        {"C:\\Program Files\\T\\*.HTM", "C:\\Program Files\\T\\"},
        {"C:\\T\\sub/x?.txt", "C:\\T\\sub/"},
        {"C:*.txt", "C:"},
        {"*.txt", ""},
    };
    for (const Row& row : rows)
        EXPECT_EQ(FolderPart(row.path), row.folder) << row.path;
}

TEST(InstallPathText, CaseIgnoredAsTheFileSystemDoes) {
    EXPECT_TRUE(SamePathIgnoringCase("C:\\T\\Manual.HTM", "c:\\t\\manual.htm"));
    EXPECT_TRUE(SamePathIgnoringCase("C:\\Caf\xE9", "C:\\CAF\xC9"));
    EXPECT_FALSE(SamePathIgnoringCase("C:\\T\\a.htm", "C:\\T\\a.html"));
    EXPECT_FALSE(SamePathIgnoringCase("C:\\T\\a", "C:\\T\\b"));
    // These two bytes lie 0x20 apart just like the accented letters around them, so a fold that
    // shifts the whole range would take them for a pair.
    EXPECT_FALSE(SamePathIgnoringCase("\xF7", "\xD7")); // division and multiplication signs
}

// Code page 1252 letters fold at the ends of their ranges and at the letters
// outside them; neighbours of those ranges and the signs among them do not.
TEST(InstallPathText, CodePage1252CaseFolding) {
    struct Row {
        // Unsigned, because values from 0x80 up do not fit a signed char in a braced initializer.
        unsigned char upper, lower;
        bool same;
    };
    const Row rows[] = {
        {'A', 'a', true},    {'Z', 'z', true},    {'@', '`', false},   {'[', '{', false},
        {0x8A, 0x9A, true},  {0x8C, 0x9C, true},  {0x8E, 0x9E, true},  {0x9F, 0xFF, true},
        {0xC0, 0xE0, true},  {0xD6, 0xF6, true},  {0xD8, 0xF8, true},  {0xDE, 0xFE, true},
        {0xD7, 0xF7, false}, // multiplication and division signs
        {0xDF, 0xFF, false}, // sharp s has no upper case; y diaeresis folds to 0x9F
        {0xBF, 0xDF, false}, {0x8B, 0x9B, false}, {0x8D, 0x9D, false}, {0x80, 0xA0, false},
        {0xAA, 0xBA, false}, {0xDF, 0xBF, false}, {0x9F, 0xDF, false},
    };
    for (const Row& row : rows) {
        const std::string upper(1, static_cast<char>(row.upper));
        const std::string lower(1, static_cast<char>(row.lower));
        // The drive letters differ in case as well, so the pair is tested within a path that
        // already needs folding. The int casts make a failure print the byte's number rather than
        // a raw character.
        EXPECT_EQ(SamePathIgnoringCase("C:\\" + upper, "c:\\" + lower), row.same)
            << std::hex << int(row.upper) << "/" << int(row.lower);
        // The same pair swapped and without a path around it: the answer must not depend on which
        // side holds the upper case.
        EXPECT_EQ(SamePathIgnoringCase(lower, upper), row.same)
            << std::hex << int(row.lower) << "/" << int(row.upper);
        EXPECT_TRUE(SamePathIgnoringCase(upper, upper)) << std::hex << int(row.upper);
        EXPECT_TRUE(SamePathIgnoringCase(lower, lower)) << std::hex << int(row.lower);
    }
}

// Parents come before their children, the order in which folders have to be made. Text behind the
// last separator is left out, so "C:\a\b" ends at "C:\a". A doubled backslash adds no level but
// stays in the text of the deeper ones.
TEST(InstallPathText, EveryLevelBeforeASeparator) {
    EXPECT_EQ(FolderPathLevels("C:\\Program Files\\Brightmoss\\Tessarine\\"),
              (Entries{"C:", "C:\\Program Files", "C:\\Program Files\\Brightmoss",
                       "C:\\Program Files\\Brightmoss\\Tessarine"}));
    EXPECT_EQ(FolderPathLevels("C:\\a\\b"), (Entries{"C:", "C:\\a"}));
    EXPECT_EQ(FolderPathLevels("C:\\a\\\\b\\"), (Entries{"C:", "C:\\a", "C:\\a\\\\b"}));
    EXPECT_TRUE(FolderPathLevels("").empty());
}

// The name is what follows the marker and its blank, without trailing blanks; blanks inside the
// name stay. If nothing remains, the line does not count as found and the name is empty.
TEST(InstallStatusLines, InflatedMemberNames) {
    struct Row {
        const char* name;
        const char* line;
        bool found;
        const char* member;
    };
    const Row rows[] = {
        {"reader's line ends in a blank", "Inflating: tsr.exe ", true, "tsr.exe"},
        {"several blanks trimmed", "Inflating: a b.htm   ", true, "a b.htm"},
        {"text before the marker", "  1 Inflating: order.doc ", true, "order.doc"},
        {"stored member", "Extracting HTMLLOGO.GIF", false, ""},
        {"error line", "Can't create x", false, ""},
        {"marker without a name", "Inflating:  ", false, ""},
        {"marker needs its blank", "Inflating:x", false, ""},
    };
    for (const Row& row : rows) {
        std::string member;
        EXPECT_EQ(FindInflatedMemberName(row.line, member), row.found) << row.name;
        EXPECT_EQ(member, row.member) << row.name;
    }
}

// The name stands between fixed texts, and an empty one is not a find: "Write error in  (disk
// full?)x" fails although an "x" follows the closing text.
TEST(InstallStatusLines, MembersThatAreNotWholeOnDisk) {
    struct Row {
        const char* line;
        bool found;
        const char* member;
    };
    const Row rows[] = {
        {"Write error in VORNUNIN.EXE (disk full?)", true, "VORNUNIN.EXE"},
        {"Can't create VORNUNIN.EXE", true, "VORNUNIN.EXE"},
        {"Can't make tsr.exe binary", true, "tsr.exe"},
        {"Inflating: VORNUNIN.EXE ", false, ""},
        {"Can't find ZIP file C:\\x.tmp", false, ""}, // the archive, not a member
        {"Write error in  (disk full?)x", false, ""},
        {"Can't create ", false, ""},
    };
    for (const Row& row : rows) {
        std::string member;
        EXPECT_EQ(FindFailedMemberName(row.line, member), row.found) << row.line;
        EXPECT_EQ(member, row.member) << row.line;
    }
}

TEST(InstallStatusLines, TimeStampIsCtimeWithoutItsLineFeed) {
    const time_t when = 1208330588; // a moment in April 2008
    const std::string stamp = FormatTimeStamp(when);
    ASSERT_EQ(stamp.size(), 24u);
    // ctime uses the local time zone, so comparing with its own output holds wherever the test
    // runs.
    EXPECT_EQ(stamp, std::string(ctime(&when), 24));
    // The year fills characters 20 to 23 of ctime's layout, and a moment in mid-April lies in the
    // same year in every time zone.
    EXPECT_EQ(stamp.substr(20), "2008");
    EXPECT_EQ(stamp.find('\n'), std::string::npos);
}

TEST(InstallStatusLines, FormatTextTakesAnyLength) {
    // Long enough that a formatter working in a small fixed buffer would cut the text and fail the
    // comparison.
    const std::string name(2000, 'n');
    EXPECT_EQ(FormatText("Install path: %s", name.c_str()), "Install path: " + name);
    EXPECT_EQ(FormatText("Installation of %s", "Tessarine"), "Installation of Tessarine");
}
