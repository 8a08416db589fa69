// The folder chooser's rules without a window: the folder-name rule, the
// paths that tree items spell, matching an initial path against the items,
// the new-folder-name checks and the drive probe's verdict. Texts are UTF-8
// and lengths count UTF-16 units, so every table holds letters of several
// scripts, one beyond the Basic Multilingual Plane among them.
#include "ui/folder_paths.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "install/text_encoding.h"

namespace {

// One letter of each kind a length can be counted wrong for: one, two, three
// and four UTF-8 bytes, the last two UTF-16 units.
const char kLatin[] = "n";
const char kCyrillic[] = "\xD0\xB6";          // zhe
const char kGreek[] = "\xCE\xBB";             // lambda
const char kChinese[] = "\xE5\xAD\x97";       // zi, a character
const char kBeyondBmp[] = "\xF0\xA0\x80\x80"; // U+20000, a CJK letter: a surrogate pair

std::string Repeated(const char* letter, size_t count) {
    std::string text;
    for (size_t i = 0; i < count; ++i)
        text += letter;
    return text;
}

// A parent path of the given length that ends in a backslash.
std::string ParentOfLength(size_t length) {
    std::string parent = "c:\\";
    while (parent.size() + 1 < length)
        parent += 'p';
    return parent + '\\';
}

} // namespace

TEST(FolderName, RefusedForItsOwnCharactersAndWhereWindowsRefusesOrAltersTheName) {
    const struct {
        const char* name;
        int valid;
    } rows[] = {
        // The characters Windows refuses in a name.
        {"a\\b", 0},
        {"a/b", 0},
        {"c:", 0},
        {"*", 0},
        {"why?", 0},
        {"say \"x\"", 0},
        {"a<b", 0},
        {"b>", 0},
        {"a|b", 0},
        // The installer's own refusals.
        {"$x", 0},
        {"50%", 0},
        {"[x]", 0},
        {"x]", 0},
        // Control characters.
        {"tab\there", 0},
        {"\x01", 0},
        {"line\nfeed", 0},
        {"\x1F", 0},
        // Names of only full stops and blanks, and final ones, which Windows strips.
        {".", 0},
        {"..", 0},
        {" ", 0},
        {". .", 0},
        {"Tessarine.", 0},
        {"Tessarine ", 0},
        {"\xD0\x9F\xD1\x80\xD0\xBE.", 0}, // a Cyrillic name is no different
        // Everything else passes, letters of any script above all.
        {"Tessarine", 1},
        {"", 1}, // no name: the parent itself
        {"Tessarine 2.0", 1},
        {" leading blank", 1},
        {".dotted", 1},
        {"a.b", 1},
        {"{x}", 1},
        {"a&b;c,d=e+f'g", 1},
        {"x\x7F", 1},       // DEL is no control character to Windows
        {"Caf\xC3\xA9", 1}, // Latin with an accent
        {"\xD0\x9F\xD1\x80\xD0\xBE\xD0\xB3\xD1\x80\xD0\xB0\xD0\xBC\xD0\xBC\xD1\x8B", 1}, // Cyrillic
        {"\xCE\x95\xCE\xBB\xCE\xBB\xCE\xB7\xCE\xBD\xCE\xB9\xCE\xBA\xCE\xAC", 1},         // Greek
        {"\xE7\xA8\x8B\xE5\xBA\x8F", 1},                                                 // Chinese
        {"\xF0\xA0\x80\x80\xF0\xA0\x80\x81", 1}, // beyond the Basic Multilingual Plane
    };
    for (const auto& row : rows)
        EXPECT_EQ(IsValidFolderName(row.name), row.valid) << row.name;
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

// 259 UTF-16 units fit whatever the script; the UTF-8 bytes play no part.
TEST(FolderPath, AnItemWhosePathWouldNotFitIsRefused) {
    const struct {
        std::string text; // appended to a parent of 250 units, with a backslash
        bool fits;
    } rows[] = {
        {Repeated(kLatin, 8), true}, // 259 units
        {Repeated(kLatin, 9), false},
        {Repeated(kCyrillic, 8), true},
        {Repeated(kCyrillic, 9), false},
        {Repeated(kGreek, 8), true},
        {Repeated(kGreek, 9), false},
        {Repeated(kChinese, 8), true},
        {Repeated(kChinese, 9), false},
        {Repeated(kBeyondBmp, 4), true}, // a surrogate pair counts two
        {Repeated(kBeyondBmp, 4) + kLatin, false},
        {Repeated(kBeyondBmp, 3) + kCyrillic + kChinese, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        std::string path = ParentOfLength(250);
        EXPECT_EQ(AppendItemText(path, row.text), row.fits);
        if (row.fits) {
            EXPECT_EQ(path, ParentOfLength(250) + row.text + "\\");
            EXPECT_EQ(Utf16Length(path), kPathLengthLimit);
        } else {
            EXPECT_EQ(path, ParentOfLength(250));
        }
    }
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
        {"c:\\\xD0\x9F\xD1\x80\xD0\xBE\\\xCE\xB1",
         {"c:\\", "\xD0\x9F\xD1\x80\xD0\xBE\\", "\xCE\xB1\\"}},
        // A component is cut to 260 units, never inside a character.
        {"c:\\" + Repeated(kCyrillic, 261), {"c:\\", Repeated(kCyrillic, 260) + "\\"}},
        {"c:\\" + Repeated(kBeyondBmp, 131), {"c:\\", Repeated(kBeyondBmp, 130) + "\\"}},
        {std::string("c:\\") + kLatin + Repeated(kBeyondBmp, 130),
         {"c:\\", std::string(kLatin) + Repeated(kBeyondBmp, 129) + "\\"}},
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
        {"caf\xC3\xA9", "CAF\xC3\x89\\", true}, // an accented Latin letter in both cases
        {"\xC3\xBF", "\xC5\xB8\\", true},       // y diaeresis, whose capital lies elsewhere
        {"x\xC3\xB7", "x\xC3\x97\\", false},    // the division and the multiplication sign differ
        {"\xD0\xBF\xD1\x80\xD0\xBE", "\xD0\x9F\xD0\xA0\xD0\x9E\\", true}, // Cyrillic
        {"\xCE\xB5\xCE\xBB\xCE\xAC", "\xCE\x95\xCE\x9B\xCE\x86\\", true}, // Greek, an accent too
        {"\xE7\xA8\x8B", "\xE7\xA8\x8B\\", true},
        {"\xE7\xA8\x8B", "\xE5\xBA\x8F\\", false},
        {"\xF0\xA0\x80\x80", "\xF0\xA0\x80\x80\\", true},
        {"\xF0\xA0\x80\x80", "\xF0\xA0\x80\x81\\", false},
        {"caf\xE9", "CAF\xC9\\", false}, // code page 1252 bytes are no letters of the text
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
    const std::string cyrillicParent = "c:\\" + Repeated(kCyrillic, 246) + "\\"; // 250 units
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
        {"c:\\", "a<b>", NewFolderNameCheck::kIllegalCharacter, ""},
        {"c:\\", "Tessarine.", NewFolderNameCheck::kIllegalCharacter, ""},
        {"c:\\", "50%", NewFolderNameCheck::kIllegalCharacter, ""},
        {"c:\\", "{50}", NewFolderNameCheck::kAccepted, "c:\\{50}"},
        {"c:\\games\\", "", NewFolderNameCheck::kAccepted, "c:\\games\\"}, // the parent alone
        {"", "Tessarine", NewFolderNameCheck::kAccepted, "Tessarine"},     // a relative path
        {"c:", "a", NewFolderNameCheck::kAccepted, "c:\\a"},
        // The separator still to be added counts as well.
        {std::string(250, 'p'), std::string(9, 'n'), NewFolderNameCheck::kTooLong, ""},
        // Letters of any script count as Windows counts them: a path of 200
        // Cyrillic letters is no longer than one of 200 Latin ones, and
        // 260 characters are too many whatever they are.
        {"c:\\", Repeated(kCyrillic, 197), NewFolderNameCheck::kAccepted,
         "c:\\" + Repeated(kCyrillic, 197)},
        {"c:\\", Repeated(kCyrillic, 256), NewFolderNameCheck::kAccepted,
         "c:\\" + Repeated(kCyrillic, 256)},
        {"c:\\", Repeated(kCyrillic, 257), NewFolderNameCheck::kTooLong, ""},
        {"c:\\", Repeated(kLatin, 257), NewFolderNameCheck::kTooLong, ""},
        {cyrillicParent, Repeated(kGreek, 9), NewFolderNameCheck::kAccepted,
         cyrillicParent + Repeated(kGreek, 9)},
        {cyrillicParent, Repeated(kGreek, 10), NewFolderNameCheck::kTooLong, ""},
        {cyrillicParent, Repeated(kChinese, 9), NewFolderNameCheck::kAccepted,
         cyrillicParent + Repeated(kChinese, 9)},
        {cyrillicParent, Repeated(kChinese, 9) + "?", NewFolderNameCheck::kTooLong, ""},
        {cyrillicParent, Repeated(kChinese, 8) + "?", NewFolderNameCheck::kIllegalCharacter, ""},
        // A letter beyond the Basic Multilingual Plane counts two.
        {cyrillicParent, Repeated(kBeyondBmp, 4) + kLatin, NewFolderNameCheck::kAccepted,
         cyrillicParent + Repeated(kBeyondBmp, 4) + kLatin},
        {cyrillicParent, Repeated(kBeyondBmp, 5), NewFolderNameCheck::kTooLong, ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.parent + " + " + row.name);
        EXPECT_EQ(CheckNewFolderName(row.parent, row.name), row.check);
        if (row.check == NewFolderNameCheck::kAccepted) {
            EXPECT_EQ(JoinNewFolderPath(row.parent, row.name), row.path);
            EXPECT_LE(Utf16Length(row.path), kPathLengthLimit);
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
