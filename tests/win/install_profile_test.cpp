// The configuration folder, the profile migration at wizard start and the
// profile items. These touch the prefix's real Windows and application-data
// folders, so every file and folder is put back as it was.
#include "install/config_folders_win.h"
#include "install/profile_items_win.h"
#include "install/profile_migration_win.h"

#include <gtest/gtest.h>

#include <string>

#include "config/path_macros_win.h"
#include "config/product_definition.h"
#include "install_test_support.h"

using namespace install_test;
using test_files::SetWriteTime;

namespace {

// Notes at construction whether the folder is there, and on destruction removes it only if it was
// not. RemoveDirectoryA deletes empty folders only, so whatever a test put inside must be gone by
// then; otherwise the call fails silently and the folder stays.
struct SavedFolder {
    std::string path;
    bool existed;
    explicit SavedFolder(std::string p) : path(std::move(p)), existed(Exists(path)) {}
    ~SavedFolder() {
        if (!existed) RemoveDirectoryA(path.c_str());
    }
};

std::string Expanded(const char* text) { return ExpandPathMacros(nullptr, text); }

// Drops one trailing backslash, so "C:\cfg\" becomes "C:\cfg"; an empty path or one without the
// backslash comes back unchanged.
std::string WithoutBackslash(std::string path) {
    if (!path.empty() && path.back() == '\\') path.pop_back();
    return path;
}

// The configuration folder and its subfolder exist and the two profile files
// are saved for the length of a test.
class InstallProfile : public ::testing::Test {
  protected:
    // Declaration order matters. Members are destroyed in reverse, so the two files are dealt with
    // first, then the subfolder is removed, then its parent, each folder having to be empty by its
    // turn. All four are also constructed before SetUp runs, so they see the state from before the
    // test.
    SavedFolder config{WithoutBackslash(Expanded("%%CONFIGFOLDER%%"))};
    SavedFolder subfolder{Expanded("%%CONFIGFOLDER%%") + kProduct.ConfigSubfolder};
    SavedFile legacy{Expanded(kProduct.LegacyProfileFile)};
    SavedFile profile{Expanded(kProduct.ProfileFile)};

    // Creates the parent folder before the subfolder, then deletes both profile files so that each
    // test starts with neither.
    void SetUp() override {
        CreateConfigFolder(nullptr);
        CreateConfigSubfolder(nullptr, kProduct.ConfigSubfolder);
        DeleteFileA(legacy.path.c_str());
        DeleteFileA(profile.path.c_str());
    }
    // Reads through Windows' own profile function. The default "(none)" tells a missing key from
    // one that is present with an empty value, which reads as "".
    std::string Value(const char* key) {
        char value[300] = "";
        GetPrivateProfileStringA(kProduct.ProfileSection, key, "(none)", value, sizeof value,
                                 profile.path.c_str());
        return value;
    }
};

} // namespace

TEST_F(InstallProfile, ConfigFolderAndSubfolderAreCreated) {
    EXPECT_TRUE(Exists(config.path));
    EXPECT_TRUE(Exists(subfolder.path));
    // A failed GetFileAttributesA returns all bits set, which would pass this mask too, so the
    // existence check above is needed as well.
    EXPECT_EQ(GetFileAttributesA(subfolder.path.c_str()) & FILE_ATTRIBUTE_DIRECTORY,
              static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY));
}

// The result column reports whether a legacy file was found, not whether it was copied: equal
// times (5 and 5) still give 1 while the profile keeps "current".
TEST_F(InstallProfile, MigrationCopiesOnlyANewerLegacyFile) {
    struct Row {
        const char* name;
        bool legacyExists;
        int legacyMinutes;
        int profileMinutes; // negative: no profile file yet
        int result;
        const char* profileAfter;
    };
    const Row rows[] = {
        {"no legacy file", false, 0, 5, 0, "current"},
        {"no legacy file, no profile", false, 0, -1, 0, nullptr},
        {"legacy only: copied", true, 5, -1, 1, "legacy"},
        {"legacy written later: copied", true, 10, 5, 1, "legacy"},
        {"legacy written at the same time: kept", true, 5, 5, 1, "current"},
        {"legacy written earlier: kept", true, 1, 5, 1, "current"},
    };
    for (const Row& row : rows) {
        // Both files go first, so no row sees what the previous one left.
        DeleteFileA(legacy.path.c_str());
        DeleteFileA(profile.path.c_str());
        if (row.legacyExists) {
            ASSERT_TRUE(WriteFileBytes(legacy.path, "legacy"));
            // The time is set after the write, since writing would stamp the file with the present
            // time.
            ASSERT_TRUE(SetWriteTime(legacy.path, row.legacyMinutes));
        }
        if (row.profileMinutes >= 0) {
            ASSERT_TRUE(WriteFileBytes(profile.path, "current"));
            ASSERT_TRUE(SetWriteTime(profile.path, row.profileMinutes));
        }
        EXPECT_EQ(MigrateProfileFile(nullptr), row.result) << row.name;
        if (row.profileAfter == nullptr) {
            EXPECT_FALSE(Exists(profile.path)) << row.name;
        } else {
            EXPECT_EQ(ReadFileBytes(profile.path), row.profileAfter) << row.name;
        }
        // Migration copies rather than moves, so the legacy file must survive with its content.
        if (row.legacyExists) {
            EXPECT_EQ(ReadFileBytes(legacy.path), "legacy") << row.name;
        }
    }
}

TEST_F(InstallProfile, ItemsAreWrittenWithTheirMacrosExpanded) {
    // The path box has no trailing backslash, but the stored value below ends in one.
    WizardWindow wizard("D:\\Apps\\Tessarine");
    EXPECT_EQ(AddProfileItems(wizard.dialog, kProduct.ProfileItemList), 1);
    EXPECT_EQ(Value("ApplicationPath"), "D:\\Apps\\Tessarine\\");
    EXPECT_EQ(Value("PatchLevel"), "12");
    EXPECT_EQ(Value("VersionNumber"), "64");
}

TEST_F(InstallProfile, ItemSyntaxAndReplacement) {
    ASSERT_TRUE(WriteFileBytes(profile.path, "[Tessarine]\r\nApplicationPath=C:\\Old\\\r\n"
                                             "Kept=yes\r\n[Other]\r\nA=1\r\n"));
    WizardWindow wizard("C:\\New Place");
    // Empty items between semicolons are skipped. The first "=" splits key from value, so K gets
    // "V1=V2"; a second "=" directly after it is dropped, so L gets "V1". An item without "="
    // writes nothing and does not make the call fail.
    EXPECT_EQ(AddProfileItems(wizard.dialog,
                              "ApplicationPath=%%INSTALLPATH%%;;K=V1=V2;L==V1;NoSeparator;E="),
              1);
    EXPECT_EQ(Value("ApplicationPath"), "C:\\New Place\\");
    EXPECT_EQ(Value("K"), "V1=V2");
    EXPECT_EQ(Value("L"), "V1");
    EXPECT_EQ(Value("NoSeparator"), "(none)");
    EXPECT_EQ(Value("E"), "");
    EXPECT_EQ(Value("Kept"), "yes");
    // Entries of another section must survive the rewriting too.
    char other[16] = "";
    GetPrivateProfileStringA("Other", "A", "", other, sizeof other, profile.path.c_str());
    EXPECT_STREQ(other, "1");
}

TEST_F(InstallProfile, AValueOutsideTheCodePageTurnsTheProfileIntoUtf16) {
    // An accented path fits code page 1252 and leaves the file in its bytes;
    // a Cyrillic one turns it into UTF-16 after its mark, earlier entries
    // converted, so that Windows' own profile functions keep every letter.
    ASSERT_EQ(GetACP(), 1252u);
    ASSERT_TRUE(WriteFileBytes(profile.path, "[Tessarine]\r\nColour=caf\xE9\r\n"));
    {
        // The path box takes UTF-8: C3 A9 here is the same letter as the single byte E9 expected
        // in the file.
        WizardWindow wizard("C:\\Caf\xC3\xA9");
        EXPECT_EQ(AddProfileItems(wizard.dialog, "ApplicationPath=%%INSTALLPATH%%"), 1);
    }
    EXPECT_EQ(ReadFileBytes(profile.path),
              "[Tessarine]\r\nColour=caf\xE9\r\nApplicationPath=C:\\Caf\xE9\\\r\n");

    WizardWindow wizard("C:\\\xD0\x94\xD0\xBC\xCE\xBB");
    EXPECT_EQ(AddProfileItems(wizard.dialog, "ApplicationPath=%%INSTALLPATH%%"), 1);
    const std::string bytes = ReadFileBytes(profile.path);
    ASSERT_EQ(bytes.compare(0, 2, "\xFF\xFE"), 0) << bytes;
    // Read with the wide function, because the ANSI one used by Value would lose letters that code
    // page 1252 lacks.
    wchar_t value[64] = L"";
    GetPrivateProfileStringW(L"Tessarine", L"ApplicationPath", L"", value, 64,
                             Wide(profile.path).c_str());
    EXPECT_EQ(Utf8(value), "C:\\\xD0\x94\xD0\xBC\xCE\xBB\\");
    // This entry was stored as the single byte E9; reading it back as C3 A9 in UTF-8 shows it was
    // converted along with the file.
    GetPrivateProfileStringW(L"Tessarine", L"Colour", L"", value, 64, Wide(profile.path).c_str());
    EXPECT_EQ(Utf8(value), "caf\xC3\xA9");
}
