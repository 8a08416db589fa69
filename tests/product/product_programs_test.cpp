// The product's own code under Wine: the theme libraries as the catalogue
// window loads them, and the catalogue as it reads its ".toplevel" files.
#include "catalogue.h"
#include "theme_interface.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

namespace {

// The staged payload files lie in "files" beside this test program.
std::string StagedFile(const char* name) {
    char path[MAX_PATH];
    DWORD length = GetModuleFileNameA(NULL, path, MAX_PATH);
    std::string folder(path, length);
    return folder.substr(0, folder.find_last_of('\\') + 1) + "files\\" + name;
}

TEST(ProductThemes, EveryLibraryDescribesItselfAndCarriesItsTile) {
    const struct {
        const char* file;
        const char* name;
        COLORREF accent;
    } themes[] = {
        {"THEMEMOSS.DLL", "Moss", RGB(0x3f, 0x6b, 0x4a)},
        {"THEMEBLUE.DLL", "Blue", RGB(0x2f, 0x5d, 0x8c)},
        {"THEMEDUSK.DLL", "Dusk", RGB(0x7a, 0x4a, 0x5c)},
    };
    for (const auto& theme : themes) {
        SCOPED_TRACE(theme.file);
        HMODULE library = LoadLibraryA(StagedFile(theme.file).c_str());
        ASSERT_NE(library, nullptr);
        // The window looks the function up by its plain name.
        ThemeDescribeFunction describe = reinterpret_cast<ThemeDescribeFunction>(
            reinterpret_cast<void*>(GetProcAddress(library, THEME_DESCRIBE_EXPORT)));
        ASSERT_NE(describe, nullptr);
        ThemeDescription description = {};
        description.size = sizeof description;
        EXPECT_TRUE(describe(&description));
        EXPECT_STREQ(description.name, theme.name);
        EXPECT_EQ(description.accent, theme.accent);
        // A caller of another version gets no answer rather than a short write.
        ThemeDescription other = {};
        other.size = sizeof other - 4;
        EXPECT_FALSE(describe(&other));
        EXPECT_EQ(other.name[0], '\0');

        HBITMAP tile = LoadBitmapA(library, MAKEINTRESOURCEA(THEME_TILE_BITMAP));
        ASSERT_NE(tile, nullptr);
        BITMAP info;
        ASSERT_NE(GetObjectA(tile, sizeof info, &info), 0);
        EXPECT_EQ(info.bmWidth, 96);
        EXPECT_EQ(info.bmHeight, 96);
        DeleteObject(tile);
        FreeLibrary(library);
    }
}

class CatalogueFolder : public ::testing::Test {
  protected:
    void SetUp() override {
        char temp[MAX_PATH];
        GetTempPathA(MAX_PATH, temp);
        folder_ = std::string(temp) + "tessarine_catalogue_test\\";
        CreateDirectoryA(folder_.c_str(), NULL);
    }
    void TearDown() override {
        WIN32_FIND_DATAA found;
        HANDLE search = FindFirstFileA((folder_ + "*").c_str(), &found);
        if (search != INVALID_HANDLE_VALUE) {
            do {
                std::string path = folder_ + found.cFileName;
                if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                    RemoveDirectoryA(path.c_str());
                else
                    DeleteFileA(path.c_str());
            } while (FindNextFileA(search, &found));
            FindClose(search);
        }
        RemoveDirectoryA(folder_.c_str());
    }
    void Write(const char* name, const char* text) {
        HANDLE file = CreateFileA((folder_ + name).c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, NULL);
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        DWORD written;
        WriteFile(file, text, lstrlenA(text), &written, NULL);
        CloseHandle(file);
    }
    std::string folder_;
    Catalogue catalogue_;
};

TEST_F(CatalogueFolder, ReadsCategoriesInTheirOrderAndLeavesOutTheRest) {
    Write("Zoo.TopLevel", "[TopLevel]\r\nName=Zoology\r\nOrder=20\r\n"
                          "[Topics]\r\nCount=3\r\n1=Lions|Big cats\r\n2=\r\n3=Bees\r\n");
    Write("a.TOPLEVEL", "[TopLevel]\r\nName=astronomy\r\nOrder=20\r\nDescription=Stars\r\n");
    Write("first.toplevel", "[TopLevel]\r\nName=First\r\nOrder=5\r\n"
                            "[Topics]\r\nCount=1000\r\n1=Only|one\r\n");
    Write("noname.toplevel", "[TopLevel]\r\nOrder=1\r\n"); // no name: not a category
    Write("notes.txt", "[TopLevel]\r\nName=Not a catalogue file\r\n");
    CreateDirectoryA((folder_ + "folder.toplevel").c_str(), NULL);

    LoadCatalogue(folder_.c_str(), &catalogue_);
    ASSERT_EQ(catalogue_.categoryCount, 3);
    // By order, then by name ignoring letter case.
    EXPECT_STREQ(catalogue_.categories[0].name, "First");
    EXPECT_STREQ(catalogue_.categories[1].name, "astronomy");
    EXPECT_STREQ(catalogue_.categories[2].name, "Zoology");
    EXPECT_STREQ(catalogue_.categories[1].description, "Stars");
    EXPECT_EQ(catalogue_.categories[1].topicCount, 0);

    const CatalogueCategory& zoo = catalogue_.categories[2];
    ASSERT_EQ(zoo.topicCount, 2); // the empty topic 2 is left out
    EXPECT_STREQ(zoo.topics[0].title, "Lions");
    EXPECT_STREQ(zoo.topics[0].summary, "Big cats");
    EXPECT_STREQ(zoo.topics[1].title, "Bees");
    EXPECT_STREQ(zoo.topics[1].summary, "");
    EXPECT_EQ(catalogue_.categories[0].topicCount, 1); // a huge count reads what is there
}

TEST_F(CatalogueFolder, ReadsTheShippedCategoryFiles) {
    const char* files[] = {"Arts.TopLevel",      "science.toplevel", "Travel.TopLevel",
                           "COMPUTING.TOPLEVEL", "nature.toplevel",  "Home.TopLevel"};
    for (const char* file : files) {
        std::string source = std::string(PRODUCT_DATA_FOLDER) + "\\" + file;
        ASSERT_TRUE(CopyFileA(source.c_str(), (folder_ + file).c_str(), FALSE)) << source;
    }
    LoadCatalogue(folder_.c_str(), &catalogue_);
    ASSERT_EQ(catalogue_.categoryCount, 6);
    EXPECT_STREQ(catalogue_.categories[0].name, "Arts and Culture");
    EXPECT_STREQ(catalogue_.categories[5].name, "Home and Family");
    for (int i = 0; i < catalogue_.categoryCount; ++i) {
        const CatalogueCategory& category = catalogue_.categories[i];
        EXPECT_GE(category.topicCount, 9) << category.name;
        for (int t = 0; t < category.topicCount; ++t)
            EXPECT_NE(category.topics[t].summary[0], '\0') << category.topics[t].title;
    }
}

} // namespace
