// The program group's item list and command texts, and the texts of a
// shortcut: the parts the DDE conversation and the link object are given.
#include "install/group_commands.h"
#include "install/shortcut_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/product_definition.h"

// Found by argument lookup, so beside the record's own namespace.
static bool operator==(const GroupItemEntry& a, const GroupItemEntry& b) {
    // All three fields count, so a description that ends up in the icon field makes the entries
    // differ.
    return a.path == b.path && a.description == b.description && a.icon == b.icon;
}

// GoogleTest finds this function by its name and prints the fields when a comparison fails,
// instead of the object's raw bytes.
static void PrintTo(const GroupItemEntry& item, std::ostream* out) {
    *out << "{" << item.path << " | " << item.description << " | " << item.icon << "}";
}

using Items = std::vector<GroupItemEntry>;

TEST(GroupItemList, EntriesWithAndWithoutIconsAndEntriesWithoutATabSkipped) {
    struct Row {
        const char* name;
        const char* list;
        Items items;
    };
    const std::string longPath(300, 'p');
    // A run of tabs counts as one separator, so an icon cannot follow an empty description. What
    // decides whether an entry is kept is the tab: with one, an empty description is accepted. A
    // null list and an empty one both give no items.
    const Row rows[] = {
        {"path and description", "C:\\a.exe\tA", {{"C:\\a.exe", "A", ""}}},
        {"with an icon", "C:\\a.htm\tRead Me\tC:\\d.icn", {{"C:\\a.htm", "Read Me", "C:\\d.icn"}}},
        {"runs of tabs and of semicolons",
         ";;C:\\a.exe\t\t\tA\t\tC:\\i.ico;;;C:\\b.exe\tB;",
         {{"C:\\a.exe", "A", "C:\\i.ico"}, {"C:\\b.exe", "B", ""}}},
        {"an entry without a tab is skipped",
         "C:\\lonely.exe;C:\\b.exe\tB",
         {{"C:\\b.exe", "B", ""}}},
        {"an empty description", "C:\\a.exe\t", {{"C:\\a.exe", "", ""}}},
        {"nothing", "", {}},
        {"no list", nullptr, {}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(ParseGroupItemList(row.list), row.items) << row.name;
    // Cut to 260 characters before the fields are split: a tab past the cut
    // leaves no fields at all.
    EXPECT_TRUE(ParseGroupItemList((longPath + "\tLong").c_str()).empty());
}

TEST(GroupItemList, TheProductsFiveItems) {
    const Items items = ParseGroupItemList(kProduct.GroupItemList);
    // Asserted, because the checks below index into the list.
    ASSERT_EQ(items.size(), 5u);
    // The parser leaves the %%INSTALLPATH%% mark as it stands, so the paths still have to be
    // expanded before they are used.
    EXPECT_EQ(items[3],
              (GroupItemEntry{"%%INSTALLPATH%%html\\manual.htm", "Documentation Read Me First",
                              "%%INSTALLPATH%%document.icn"}));
    EXPECT_EQ(items[0], (GroupItemEntry{"%%INSTALLPATH%%tsr.exe", "Tessarine", ""}));
}

TEST(GroupCommands, TextsAsProgramManagerReadsThem) {
    EXPECT_EQ(DeleteGroupCommand("Tessarine"), "[deletegroup(Tessarine)]");
    EXPECT_EQ(DeletePersonalGroupCommand("Tessarine"), "[deletegroup(Tessarine,0)]");
    EXPECT_EQ(CreateGroupCommand("My Group"), "[creategroup(My Group)]");
    // The item's texts are put in quotes, unlike the group names above, and the icon index follows
    // as a bare number.
    EXPECT_EQ(AddItemCommand("C:\\PROGRA~1\\TSR.EXE", "Tessarine", "C:\\PROGRA~1\\TSR.EXE", 0),
              "[additem(\"C:\\PROGRA~1\\TSR.EXE\",\"Tessarine\",\"C:\\PROGRA~1\\TSR.EXE\",0)]");
    EXPECT_STREQ(kExitProgramManagerCommand, "[exitprogman(1)]");
    EXPECT_EQ(GroupRecordLine("Tessarine"), "GROUPNAME:Tessarine");
    // A path longer than any fixed buffer is not cut.
    const std::string longPath = "C:\\" + std::string(600, 'x');
    EXPECT_EQ(AddItemCommand(longPath, "D", "I", 0),
              "[additem(\"" + longPath + "\",\"D\",\"I\",0)]");
}

TEST(ShortcutText, FilePathWorkingDirectoryAndRecordLines) {
    // A backslash is added between directory and name unless the directory already ends in one, as
    // the drive root below does.
    EXPECT_EQ(ShortcutFilePath("C:\\Users\\u\\Desktop", "Tessarine"),
              "C:\\Users\\u\\Desktop\\Tessarine.lnk");
    EXPECT_EQ(ShortcutFilePath("C:\\", "Tessarine"), "C:\\Tessarine.lnk");
    // The directory keeps its closing backslash. A path with just a drive gives that drive's root,
    // and a bare file name gives an empty text.
    EXPECT_EQ(ShortcutWorkingDirectory("C:\\Program Files\\T\\tsr.exe"), "C:\\Program Files\\T\\");
    EXPECT_EQ(ShortcutWorkingDirectory("C:tsr.exe"), "C:\\");
    EXPECT_EQ(ShortcutWorkingDirectory("tsr.exe"), "");
    // The vector comparison fixes the order of the three lines as well as their texts.
    EXPECT_EQ(
        ShortcutRecordLines("C:\\D\\Tessarine.lnk", "Tessarine", "C:\\T\\tsr.exe"),
        (std::vector<std::string>{"LINKPATH:C:\\D\\Tessarine.lnk", "LINKDESCRIPTION:Tessarine",
                                  "LINKITEMPATH:C:\\T\\tsr.exe"}));
}
