// The product's own code under Wine: the theme libraries as the catalogue
// window loads them, the catalogue as it reads its ".toplevel" files, the
// theme choice kept in the profile, and Showcard as it finds its card in its
// own folder. The folders are made twice: with an ASCII name and with one
// whose letters the ANSI code page lacks, as a user's profile folder may have.
#include "catalogue.h"
#include "start_record.h"
#include "theme_choice.h"
#include "theme_interface.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "install/wide_text_win.h"
#include "tests/support/test_files_win.h"

namespace {

const char kAsciiFolder[] = "tessarine_product_test";
// Cyrillic, Greek and Chinese: through an ANSI call they become question marks.
const char kForeignFolder[] = "tessarine Каталог Κατάλογος 目录";
const DWORD kWaitMs = 30000; // for another program's window, bounded

std::string ThisProgramsFolder() {
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(NULL, path, MAX_PATH);
    const std::string program = Utf8(std::wstring(path, length));
    return program.substr(0, program.find_last_of('\\') + 1);
}

// The staged payload files lie in "files" beside this test program.
std::string StagedFile(const char* name) { return ThisProgramsFolder() + "files\\" + name; }

// The text as UTF-16LE after the byte-order mark: the form of an INI file
// whose values the ANSI code page cannot hold.
std::string Utf16File(const std::string& utf8) {
    std::string bytes = "\xFF\xFE";
    for (wchar_t unit : Wide(utf8)) {
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    return bytes;
}

// A bitmap file of one colour, 24 bits a pixel.
std::string BitmapFile(int width, int height) {
    const int row = (width * 3 + 3) & ~3;
    BITMAPINFOHEADER info = {};
    info.biSize = sizeof info;
    info.biWidth = width;
    info.biHeight = height;
    info.biPlanes = 1;
    info.biBitCount = 24;
    info.biCompression = BI_RGB;
    info.biSizeImage = row * height;
    BITMAPFILEHEADER header = {};
    header.bfType = 0x4D42; // "BM"
    header.bfOffBits = sizeof header + sizeof info;
    header.bfSize = header.bfOffBits + info.biSizeImage;
    std::string bytes(reinterpret_cast<const char*>(&header), sizeof header);
    bytes.append(reinterpret_cast<const char*>(&info), sizeof info);
    bytes.append(info.biSizeImage, '\x5a');
    return bytes;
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
        HMODULE library = LoadLibraryW(Wide(StagedFile(theme.file)).c_str());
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

        HBITMAP tile = LoadBitmapW(library, MAKEINTRESOURCEW(THEME_TILE_BITMAP));
        ASSERT_NE(tile, nullptr);
        BITMAP info;
        ASSERT_NE(GetObjectW(tile, sizeof info, &info), 0);
        EXPECT_EQ(info.bmWidth, 96);
        EXPECT_EQ(info.bmHeight, 96);
        DeleteObject(tile);
        FreeLibrary(library);
    }
}

// A folder of the parameter's name in the temporary folder, removed with its
// files afterwards.
class ScratchFolder : public ::testing::TestWithParam<const char*> {
  protected:
    void SetUp() override {
        wchar_t temp[MAX_PATH];
        ASSERT_NE(GetTempPathW(MAX_PATH, temp), 0u);
        folder_ = Utf8(temp) + GetParam() + "\\";
        CreateDirectoryW(Wide(folder_).c_str(), NULL);
        ASSERT_NE(GetFileAttributesW(Wide(folder_).c_str()), INVALID_FILE_ATTRIBUTES) << folder_;
    }
    void TearDown() override {
        WIN32_FIND_DATAW found;
        HANDLE search = FindFirstFileW(Wide(folder_ + "*").c_str(), &found);
        if (search != INVALID_HANDLE_VALUE) {
            do {
                const std::wstring path = Wide(folder_) + found.cFileName;
                if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                    RemoveDirectoryW(path.c_str());
                else
                    DeleteFileW(path.c_str());
            } while (FindNextFileW(search, &found));
            FindClose(search);
        }
        RemoveDirectoryW(Wide(folder_).c_str());
    }
    void Write(const std::string& name, const std::string& bytes) {
        ASSERT_TRUE(test_files::WriteFileBytes(folder_ + name, bytes)) << name;
    }
    std::string folder_;
};

std::string FolderKind(const ::testing::TestParamInfo<const char*>& info) {
    return info.param == kForeignFolder ? "Foreign" : "Ascii";
}

class CatalogueFolder : public ScratchFolder {
  protected:
    Catalogue catalogue_;
};

TEST_P(CatalogueFolder, ReadsCategoriesInTheirOrderAndLeavesOutTheRest) {
    Write("Zoo.TopLevel", "[TopLevel]\r\nName=Zoology\r\nOrder=20\r\n"
                          "[Topics]\r\nCount=3\r\n1=Lions|Big cats\r\n2=\r\n3=Bees\r\n");
    Write("a.TOPLEVEL", "[TopLevel]\r\nName=astronomy\r\nOrder=20\r\nDescription=Stars\r\n");
    Write("first.toplevel", "[TopLevel]\r\nName=First\r\nOrder=5\r\n"
                            "[Topics]\r\nCount=1000\r\n1=Only|one\r\n");
    Write("noname.toplevel", "[TopLevel]\r\nOrder=1\r\n"); // no name: not a category
    Write("notes.txt", "[TopLevel]\r\nName=Not a catalogue file\r\n");
    CreateDirectoryW(Wide(folder_ + "folder.toplevel").c_str(), NULL);

    LoadCatalogue(folder_, catalogue_);
    const auto& categories = catalogue_.categories;
    ASSERT_EQ(categories.size(), 3u);
    // By order, then by name ignoring letter case.
    EXPECT_EQ(categories[0].name, "First");
    EXPECT_EQ(categories[1].name, "astronomy");
    EXPECT_EQ(categories[2].name, "Zoology");
    EXPECT_EQ(categories[1].description, "Stars");
    EXPECT_TRUE(categories[1].topics.empty());

    const CatalogueCategory& zoo = categories[2];
    ASSERT_EQ(zoo.topics.size(), 2u); // the empty topic 2 is left out
    EXPECT_EQ(zoo.topics[0].title, "Lions");
    EXPECT_EQ(zoo.topics[0].summary, "Big cats");
    EXPECT_EQ(zoo.topics[1].title, "Bees");
    EXPECT_EQ(zoo.topics[1].summary, "");
    EXPECT_EQ(categories[0].topics.size(), 1u); // a huge count reads what is there
}

TEST_P(CatalogueFolder, ReadsTheShippedCategoryFiles) {
    const char* files[] = {"Arts.TopLevel",      "science.toplevel", "Travel.TopLevel",
                           "COMPUTING.TOPLEVEL", "nature.toplevel",  "Home.TopLevel"};
    for (const char* file : files) {
        const std::string source = std::string(PRODUCT_DATA_FOLDER) + "\\" + file;
        ASSERT_TRUE(CopyFileW(Wide(source).c_str(), Wide(folder_ + file).c_str(), FALSE)) << source;
    }
    LoadCatalogue(folder_, catalogue_);
    ASSERT_EQ(catalogue_.categories.size(), 6u);
    EXPECT_EQ(catalogue_.categories[0].name, "Arts and Culture");
    EXPECT_EQ(catalogue_.categories[5].name, "Home and Family");
    for (const CatalogueCategory& category : catalogue_.categories) {
        EXPECT_GE(category.topics.size(), 9u) << category.name;
        for (const CatalogueTopic& topic : category.topics)
            EXPECT_NE(topic.summary, "") << topic.title;
    }
}

TEST_P(CatalogueFolder, ReadsLettersOfAnyScriptFromAUtf16File) {
    Write("mine.toplevel", Utf16File("[TopLevel]\r\nName=Ελληνικά\r\nOrder=1\r\n"
                                     "Description=Книги и 书籍\r\n"
                                     "[Topics]\r\nCount=1\r\n1=Ωδείο|Музыка, 音乐\r\n"));
    // A name is cut after 63 units, before the pair that would not fit whole.
    Write("long.toplevel", Utf16File("[TopLevel]\r\nName=" + std::string(62, 'a') +
                                     "\xF0\x9D\x84\x9E\r\nOrder=2\r\n"));
    LoadCatalogue(folder_, catalogue_);
    const auto& categories = catalogue_.categories;
    ASSERT_EQ(categories.size(), 2u);
    EXPECT_EQ(categories[0].name, "Ελληνικά");
    EXPECT_EQ(categories[0].description, "Книги и 书籍");
    ASSERT_EQ(categories[0].topics.size(), 1u);
    EXPECT_EQ(categories[0].topics[0].title, "Ωδείο");
    EXPECT_EQ(categories[0].topics[0].summary, "Музыка, 音乐");
    EXPECT_EQ(categories[1].name, std::string(62, 'a'));
}

INSTANTIATE_TEST_SUITE_P(Folders, CatalogueFolder, ::testing::Values(kAsciiFolder, kForeignFolder),
                         FolderKind);

class ProfileFolder : public ScratchFolder {};

// The installer leaves the profile in the ANSI code page, or as UTF-16 when a
// value has no ANSI form; the theme choice is read and kept in either, and the
// file keeps its form and its other values.
TEST_P(ProfileFolder, KeepsTheThemeChoiceInEitherForm) {
    const struct {
        const char* file;
        bool utf16;
        const char* folder; // a value the installer wrote
    } profiles[] = {
        {"ansi.ini", false, "C:\\Program Files\\Tessarine\\"},
        {"utf16.ini", true, "C:\\Программы\\Tessarine 目录\\"},
    };
    for (const auto& form : profiles) {
        SCOPED_TRACE(form.file);
        const std::string profile = folder_ + form.file;
        const std::string text =
            std::string("[Tessarine]\r\nTheme=THEMEBLUE.DLL\r\nFolder=") + form.folder + "\r\n";
        Write(form.file, form.utf16 ? Utf16File(text) : text);
        EXPECT_EQ(ReadThemeChoice(profile, "THEMEMOSS.DLL"), "THEMEBLUE.DLL");

        WriteThemeChoice(profile, "THEMEDUSK.DLL");
        EXPECT_EQ(ReadThemeChoice(profile, "THEMEMOSS.DLL"), "THEMEDUSK.DLL");
        EXPECT_EQ(test_files::ReadFileBytes(profile).compare(0, 2, "\xFF\xFE") == 0, form.utf16)
            << "the form";
        wchar_t folder[MAX_PATH] = L"";
        GetPrivateProfileStringW(L"Tessarine", L"Folder", L"", folder, MAX_PATH,
                                 Wide(profile).c_str());
        EXPECT_EQ(Utf8(folder), form.folder);
    }
    EXPECT_EQ(ReadThemeChoice(folder_ + "none.ini", "THEMEMOSS.DLL"), "THEMEMOSS.DLL");
}

INSTANTIATE_TEST_SUITE_P(Folders, ProfileFolder, ::testing::Values(kAsciiFolder, kForeignFolder),
                         FolderKind);

struct WindowSearch {
    DWORD process;
    HWND found;
};

BOOL CALLBACK LookAtWindow(HWND window, LPARAM context) {
    WindowSearch& search = *reinterpret_cast<WindowSearch*>(context);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    wchar_t name[64] = L"";
    GetClassNameW(window, name, 64);
    if (process != search.process || !IsWindowVisible(window) ||
        lstrcmpW(name, L"BrightmossShowcard") != 0)
        return TRUE;
    search.found = window;
    return FALSE;
}

class ShowcardFolder : public ScratchFolder {
  protected:
    void TearDown() override {
        SetEnvironmentVariableW(Wide(START_RECORD_VARIABLE).c_str(), NULL);
        if (started_.hProcess) {
            if (WaitForSingleObject(started_.hProcess, 0) != WAIT_OBJECT_0)
                TerminateProcess(started_.hProcess, 1);
            WaitForSingleObject(started_.hProcess, kWaitMs);
            CloseHandle(started_.hProcess);
            CloseHandle(started_.hThread);
        }
        ScratchFolder::TearDown();
    }
    HWND WaitForCard() {
        WindowSearch search = {started_.dwProcessId, NULL};
        const DWORD start = GetTickCount();
        while (!search.found && GetTickCount() - start < kWaitMs &&
               WaitForSingleObject(started_.hProcess, 50) == WAIT_TIMEOUT)
            EnumWindows(LookAtWindow, reinterpret_cast<LPARAM>(&search));
        return search.found;
    }
    PROCESS_INFORMATION started_ = {};
};

// A relative card name is looked up in Showcard's own folder (not the current
// one), whatever letters that folder's path has; the start record notes the
// program's path and command line whole.
TEST_P(ShowcardFolder, FindsItsCardBesideItselfAndNotesHowItStarted) {
    const std::string program = folder_ + "showcard.exe";
    ASSERT_TRUE(CopyFileW(Wide(StagedFile("showcard.exe")).c_str(), Wide(program).c_str(), FALSE));
    Write("Κάρτα 卡.bmp", BitmapFile(200, 120));
    const std::string record = folder_ + "started.txt";
    SetEnvironmentVariableW(Wide(START_RECORD_VARIABLE).c_str(), Wide(record).c_str());

    const std::string commandLine = "\"" + program + "\" \"Κάρτα 卡.bmp\"";
    std::wstring line = Wide(commandLine);
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    ASSERT_TRUE(CreateProcessW(NULL, &line[0], NULL, NULL, FALSE, 0, NULL,
                               Wide(ThisProgramsFolder()).c_str(), &startup, &started_));
    HWND card = WaitForCard();
    ASSERT_NE(card, nullptr) << "no card window";
    RECT client;
    GetClientRect(card, &client);
    EXPECT_EQ(client.right, 200) << "not the card's size: the card was not found";
    EXPECT_EQ(client.bottom, 120);

    EXPECT_EQ(test_files::ReadFileBytes(record),
              "process=" + std::to_string(started_.dwProcessId) + "\tprogram=" + program +
                  "\tshow=default\tpriority=" + std::to_string(NORMAL_PRIORITY_CLASS) +
                  "\tcommand=" + commandLine + "\r\n");
    PostMessageW(card, WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_EQ(WaitForSingleObject(started_.hProcess, kWaitMs), WAIT_OBJECT_0) << "still open";
}

INSTANTIATE_TEST_SUITE_P(Folders, ShowcardFolder, ::testing::Values(kAsciiFolder, kForeignFolder),
                         FolderKind);

} // namespace
