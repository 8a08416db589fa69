// The folder chooser's rules without a window: the folder-name rule, the
// paths that tree items spell, matching an initial path against the items,
// the new-folder-name checks and the drive probe's verdict.
#include "ui/folder_paths.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A parent path of the given length that ends in a backslash.
std::string ParentOfLength(size_t length) {
    std::string parent = "c:\\";
    while (parent.size() + 1 < length)
        parent += 'p';
    return parent + '\\';
}

} // namespace

TEST(FolderName, NineCharactersAreForbiddenAndNothingElse) {
    for (const char* name : {"a\\b", "a/b", "c:", "$x", "why?", "*", "50%", "[x", "x]"})
        EXPECT_EQ(IsValidFolderName(name), 0) << name;
    for (const char* name : {"Tessarine", "", " ", "..", "a.b", "a<b>|\"", "Caf\xE9", "{x}", "a&b"})
        EXPECT_EQ(IsValidFolderName(name), 1) << name;
}

TEST(FolderPath, ItemTextsJoinFromTheDriveDown) {
    const struct {
        std::vector<std::string> texts; // from the drive down
        std::string path;
    } rows[] = {
        {{"c:\\"}, "c:\\"},
        {{"c:\\", "Program Files", "Brightmoss"}, "c:\\Program Files\\Brightmoss\\"},
        {{"c:\\", ""}, "c:\\"},       // an empty text adds nothing
        {{"c:\\", "a\\"}, "c:\\a\\"}, // nor a second backslash
        {{"z:\\", "MiXeD cAsE"}, "z:\\MiXeD cAsE\\"},
    };
    for (const auto& row : rows) {
        std::string path;
        for (const std::string& text : row.texts)
            EXPECT_TRUE(AppendItemText(path, text));
        EXPECT_EQ(path, row.path);
    }
}

TEST(FolderPath, AnItemWhosePathWouldNotFitIsRefused) {
    std::string path = ParentOfLength(250);
    EXPECT_TRUE(AppendItemText(path, std::string(8, 'n'))); // 259 characters
    EXPECT_EQ(path.size(), kFolderPathMax);
    path = ParentOfLength(250);
    EXPECT_FALSE(AppendItemText(path, std::string(9, 'n'))); // 260 would not fit
    EXPECT_EQ(path, ParentOfLength(250));
}

TEST(FolderPath, FinalBackslashAddedAndRemoved) {
    EXPECT_EQ(WithFinalBackslash(""), "");
    EXPECT_EQ(WithFinalBackslash("c:"), "c:\\");
    EXPECT_EQ(WithFinalBackslash("c:\\"), "c:\\");
    EXPECT_EQ(WithoutFinalBackslash("c:\\"), "c:");
    EXPECT_EQ(WithoutFinalBackslash("c:\\a\\\\"), "c:\\a\\"); // one only
    EXPECT_EQ(WithoutFinalBackslash(""), "");
}

TEST(InitialPath, ComponentsEndInABackslash) {
    const struct {
        std::string path;
        std::vector<std::string> components;
    } rows[] = {
        {"C:\\Program Files\\Brightmoss\\Tessarine",
         {"C:\\", "Program Files\\", "Brightmoss\\", "Tessarine\\"}},
        {"c:\\games\\", {"c:\\", "games\\"}},
        {"c:", {"c:\\"}},
        {"\\games", {"", "games\\"}},             // a leading backslash: nothing matches
        {"c:\\\\games", {"c:\\", "", "games\\"}}, // a doubled one stops the match there
        {"Tessarine", {"Tessarine\\"}},
        {"", {}},
    };
    for (const auto& row : rows)
        EXPECT_EQ(PathComponents(row.path), row.components) << row.path;
}

TEST(InitialPath, ItemsMatchComponentsWhateverTheCase) {
    const struct {
        const char* item;
        const char* component;
        bool matches;
    } rows[] = {
        {"c:\\", "C:\\", true},
        {"Program Files", "PROGRAM FILES\\", true},
        {"Program Files", "program files\\", true},
        {"caf\xE9", "CAF\xC9\\", true}, // a code page 1252 letter in both cases
        {"\xFF", "\x9F\\", true},
        {"x\xF7", "x\xD7\\", false}, // the division and the multiplication sign differ
        {"Program", "Program Files\\", false},
        {"Program Files", "Program\\", false},
        {"d:\\", "c:\\", false},
        {"", "", false}, // an empty component matches nothing
        {"a", "", false},
    };
    for (const auto& row : rows)
        EXPECT_EQ(ItemMatchesComponent(row.item, row.component), row.matches)
            << row.item << " / " << row.component;
}

TEST(NewFolderName, TooLongBeforeIllegal) {
    const std::string parent250 = ParentOfLength(250);
    ASSERT_EQ(parent250.size(), 250u);
    const struct {
        std::string parent, name;
        NewFolderNameCheck check;
        std::string path; // when accepted
    } rows[] = {
        {parent250, std::string(9, 'n'), NewFolderNameCheck::kAccepted,
         parent250 + std::string(9, 'n')},
        {parent250, std::string(10, 'n'), NewFolderNameCheck::kTooLong, ""},
        {parent250, "12345678?", NewFolderNameCheck::kIllegalCharacter, ""},
        {parent250, "123456789?", NewFolderNameCheck::kTooLong, ""}, // length is checked first
        {"c:\\Program Files\\", "Tessarine", NewFolderNameCheck::kAccepted,
         "c:\\Program Files\\Tessarine"},
        {"c:\\", "a:b", NewFolderNameCheck::kIllegalCharacter, ""},
        {"c:\\games\\", "", NewFolderNameCheck::kAccepted, "c:\\games\\"}, // the parent alone
        {"", "Tessarine", NewFolderNameCheck::kAccepted, "Tessarine"},     // a relative path
        {"c:", "a", NewFolderNameCheck::kAccepted, "c:\\a"},
        // The separator still to be added counts as well.
        {std::string(250, 'p'), std::string(9, 'n'), NewFolderNameCheck::kTooLong, ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.parent + " + " + row.name);
        EXPECT_EQ(CheckNewFolderName(row.parent, row.name), row.check);
        if (row.check == NewFolderNameCheck::kAccepted) {
            EXPECT_EQ(JoinNewFolderPath(row.parent, row.name), row.path);
            EXPECT_LE(row.path.size(), kFolderPathMax);
        }
    }
}

TEST(DriveProbe, DriveOfAPathAndOffLineCodes) {
    const struct {
        const char* path;
        int index;
    } drives[] = {{"a:\\", 0}, {"C:\\x", 2}, {"z:", 25}, {"\\x", -1}, {"", -1}, {"1:", -1}};
    for (const auto& row : drives)
        EXPECT_EQ(DriveIndexOf(row.path), row.index) << row.path;
    for (unsigned long code : {3ul, 5ul, 15ul, 21ul})
        EXPECT_TRUE(IsOfflineOpenError(code)) << code;
    for (unsigned long code : {0ul, 2ul, 32ul, 1ul, 4ul})
        EXPECT_FALSE(IsOfflineOpenError(code)) << code;
}
