// The chooser's tree primitives on a real tree control in this process: the
// drives at the root, the paths that items spell, matching an initial path,
// the folder listing (names of any script as they are) and the drive probe;
// and the chooser's dialogs themselves, driven as a person would.
#include <gtest/gtest.h>

#include <algorithm>
#include <cwchar>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "install/wide_text_win.h"
#include "install_test_support.h"
#include "resources/resource_ids.h"
#include "shell/app_state_win.h"
#include "ui/common_controls_win.h"
#include "ui/folder_chooser_win.h"
#include "ui/folder_tree_win.h"

namespace {

std::wstring ItemText(HWND tree, HTREEITEM item) {
    wchar_t text[300] = L"";
    TVITEMW read = {};
    read.mask = TVIF_HANDLE | TVIF_TEXT;
    read.hItem = item;
    read.pszText = text;
    read.cchTextMax = 300;
    SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&read));
    return text;
}

HTREEITEM NextSibling(HWND tree, HTREEITEM item) {
    return reinterpret_cast<HTREEITEM>(
        SendMessageW(tree, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(item)));
}

// A tree control in a plain window: selection changes reach nobody, so only
// what a test inserts is in it.
struct Tree {
    HWND parent = nullptr;
    HWND tree = nullptr;
    const int images[2] = {0, 1};

    Tree() {
        g_instance = GetModuleHandleW(nullptr);
        if (LoadCommonControls() == nullptr) return;
        parent = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 300, 300, nullptr, nullptr,
                                 g_instance, nullptr);
        tree = CreateWindowExW(0, WC_TREEVIEWW, L"", WS_CHILD | TVS_HASBUTTONS, 0, 0, 300, 300,
                               parent, nullptr, g_instance, nullptr);
    }
    ~Tree() {
        ReleaseFolderImageList(tree);
        DestroyWindow(parent);
    }
    HTREEITEM Add(const char* text, HTREEITEM under = nullptr) {
        return InsertFolderItem(tree, text, images, under);
    }
    std::string SelectedPath() { return TreeItemPath(tree, SelectedTreeItem(tree)); }
    HTREEITEM Next(HTREEITEM item) { return NextSibling(tree, item); }
    std::vector<std::string> RootTexts() {
        std::vector<std::string> texts;
        for (HTREEITEM item = FirstRootItem(tree); item != nullptr; item = Next(item))
            texts.push_back(TreeItemPath(tree, item));
        return texts;
    }
    // The texts of an item's children as the control shows them.
    std::vector<std::wstring> ShownChildren(HTREEITEM item) {
        std::vector<std::wstring> texts;
        for (HTREEITEM child = FirstChildItem(tree, item); child != nullptr; child = Next(child))
            texts.push_back(ItemText(tree, child));
        return texts;
    }
    // The folder's path as items from the drive down; the deepest one.
    HTREEITEM AddPath(const std::string& folder) {
        HTREEITEM item = nullptr;
        std::string rest = folder;
        for (size_t at; (at = rest.find('\\')) != std::string::npos; rest = rest.substr(at + 1))
            item = Add(rest.substr(0, at + (item == nullptr ? 1 : 0)).c_str(), item);
        return item;
    }
};

// Folder names beyond any ANSI code page: Cyrillic, Greek, Chinese, and a
// letter beyond the Basic Multilingual Plane (a surrogate pair).
const wchar_t kCyrillicName[] = L"\x041F\x0440\x043E\x0433\x0440\x0430\x043C\x043C\x044B";
const wchar_t kGreekName[] = L"\x0395\x03BB\x03BB\x03B7\x03BD\x03B9\x03BA\x03AC";
const wchar_t kChineseName[] = L"\x7A0B\x5E8F";
const wchar_t kBeyondBmpName[] = L"\xD840\xDC00x";

} // namespace

TEST(FolderTree, OneRootItemPerLocalDrive) {
    Tree t;
    ASSERT_NE(t.tree, nullptr);
    char letters[261];
    CollectDriveLetters(t.tree, letters);
    std::string expectedLetters, expectedRoots;
    std::vector<std::string> roots;
    for (int i = 0; i < 26; ++i) {
        if (!(GetLogicalDrives() & (1u << i))) continue;
        const std::string root = std::string(1, static_cast<char>('a' + i)) + ":\\";
        expectedLetters += static_cast<char>('a' + i);
        if (GetDriveTypeA(root.c_str()) != DRIVE_REMOTE) roots.push_back(root);
    }
    EXPECT_EQ(std::string(letters), expectedLetters);
    t.Add("stale item");
    FillDriveTree(t.tree);
    EXPECT_EQ(t.RootTexts(), roots);
}

TEST(FolderTree, InitialPathSelectsItsDeepestListedFolder) {
    Tree t;
    ASSERT_NE(t.tree, nullptr);
    HTREEITEM c = t.Add("c:\\");
    t.Add("d:\\");
    HTREEITEM games = t.Add("Games", c);
    t.Add("Tessarine", games);
    t.Add("Gamesx", c);
    const struct {
        const char* path;
        const char* selected;
    } rows[] = {
        {"C:\\GAMES\\tessarine", "c:\\Games\\Tessarine\\"},
        {"c:\\Games\\Tessarine\\", "c:\\Games\\Tessarine\\"},
        {"c:\\Games\\Missing\\Deeper", "c:\\Games\\"}, // the rest does not exist yet
        {"c:\\Gamesx", "c:\\Gamesx\\"},
        {"d:", "d:\\"},
        {"c:\\\\Games", "c:\\"}, // a doubled backslash matches nothing further
        {"\\Games", ""},         // nor does a leading one
        {"e:\\Games", ""},       // a drive that is not listed
        {"Games", ""},
    };
    for (const auto& row : rows) {
        SendMessageW(t.tree, TVM_SELECTITEM, TVGN_CARET, 0);
        SelectPathInTree(t.tree, row.path, FirstRootItem(t.tree));
        EXPECT_EQ(t.SelectedPath(), row.selected) << row.path;
    }
}

TEST(FolderTree, ListingShowsSubfoldersButNoneBeginningWithAFullStop) {
    Tree t;
    ASSERT_NE(t.tree, nullptr);
    const install_test::ScratchFolder folder("folder-listing");
    const std::string& scratch = folder.path;
    for (const char* name : {"Alpha", "beta", ".dotted", "Hidden"})
        CreateDirectoryA((scratch + name).c_str(), nullptr);
    SetFileAttributesA((scratch + "Hidden").c_str(), FILE_ATTRIBUTE_HIDDEN);
    CloseHandle(CreateFileA((scratch + "file.txt").c_str(), GENERIC_WRITE, 0, nullptr,
                            CREATE_ALWAYS, 0, nullptr));
    HTREEITEM item = t.AddPath(scratch);
    ASSERT_EQ(_stricmp(TreeItemPath(t.tree, item).c_str(), scratch.c_str()), 0);
    EXPECT_EQ(ListFolderItems(t.tree, item, t.images), 3);
    std::vector<std::string> listed;
    for (HTREEITEM child = FirstChildItem(t.tree, item); child != nullptr; child = t.Next(child))
        listed.push_back(TreeItemPath(t.tree, child).substr(scratch.size()));
    EXPECT_EQ(listed, (std::vector<std::string>{"Alpha\\", "beta\\", "Hidden\\"}));
}

// The tree shows a folder's name as the file system gives it, whatever its
// script; its path is that name in UTF-8, and an initial path in other
// letter case finds it.
TEST(FolderTree, NamesOfAnyScriptAreShownAsTheyAre) {
    Tree t;
    ASSERT_NE(t.tree, nullptr);
    const install_test::ScratchFolder folder("folder-scripts");
    const std::wstring scratch = Wide(folder.path);
    for (const wchar_t* name : {kCyrillicName, kGreekName, kChineseName, kBeyondBmpName})
        ASSERT_TRUE(CreateDirectoryW((scratch + name).c_str(), nullptr)) << Utf8(name);
    HTREEITEM item = t.AddPath(folder.path);
    EXPECT_EQ(ListFolderItems(t.tree, item, t.images), 4);
    // The tree sorts as it will; the names are what counts.
    std::vector<std::wstring> shown = t.ShownChildren(item);
    std::sort(shown.begin(), shown.end());
    std::vector<std::wstring> expected = {kCyrillicName, kGreekName, kChineseName, kBeyondBmpName};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(shown, expected);

    const std::string cyrillic = Utf8(kCyrillicName);
    ASSERT_EQ(cyrillic, "\xD0\x9F\xD1\x80\xD0\xBE\xD0\xB3\xD1\x80\xD0\xB0\xD0\xBC\xD0\xBC\xD1\x8B");
    // The same folder in capitals, with a Greek folder below it that is not listed yet.
    const std::string upper =
        "\xD0\x9F\xD0\xA0\xD0\x9E\xD0\x93\xD0\xA0\xD0\x90\xD0\x9C\xD0\x9C\xD0\xAB";
    SelectPathInTree(t.tree, (folder.path + upper + "\\" + Utf8(kGreekName)).c_str(),
                     FirstRootItem(t.tree));
    EXPECT_EQ(t.SelectedPath(), folder.path + cyrillic + "\\");
}

// A folder is listed only while its path fits 259 characters as Windows
// counts them: Cyrillic letters count one each, a surrogate pair two.
TEST(FolderTree, ListingCountsPathsInUtf16Units) {
    Tree t;
    ASSERT_NE(t.tree, nullptr);
    const install_test::ScratchFolder folder("folder-limit");
    // Levels of Cyrillic letters up to 252 units, final backslash included.
    std::wstring deep = Wide(folder.path);
    while (deep.size() < 252) {
        const size_t letters = std::min<size_t>(252 - deep.size() - 1, 100);
        deep += std::wstring(letters, L'\x0436') + L"\\";
        ASSERT_TRUE(CreateDirectoryW(deep.c_str(), nullptr)) << deep.size();
    }
    ASSERT_EQ(deep.size(), 252u);
    const struct {
        std::wstring name;
        bool listed;
    } rows[] = {
        {std::wstring(6, L'\x03BB'), true},  // 258 units and the backslash: 259
        {std::wstring(7, L'\x03BB'), false}, // 260
        {std::wstring(L"\xD840\xDC00\xD840\xDC01\xD840\xDC02"), true},
        {std::wstring(L"\xD840\xDC00\xD840\xDC01\xD840\xDC02x"), false},
    };
    for (const auto& row : rows)
        ASSERT_TRUE(CreateDirectoryW((deep + row.name).c_str(), nullptr)) << Utf8(row.name);
    HTREEITEM item = t.AddPath(Utf8(deep));
    ASSERT_EQ(Utf8(deep), TreeItemPath(t.tree, item));
    ListFolderItems(t.tree, item, t.images);
    const std::vector<std::wstring> shown = t.ShownChildren(item);
    for (const auto& row : rows) {
        const bool listed = std::find(shown.begin(), shown.end(), row.name) != shown.end();
        EXPECT_EQ(listed, row.listed) << Utf8(row.name);
    }
}

// A drive without a medium cannot be made here; what can be checked: a drive
// that answers "file not found" is on line, no letter is no drive, and the
// probe creates nothing.
TEST(FolderTree, DriveProbe) {
    EXPECT_EQ(IsDriveOffline(2), 0) << "C:";
    EXPECT_EQ(IsDriveOffline(-1), 1);
    EXPECT_EQ(IsDriveOffline(26), 1);
    EXPECT_EQ(GetFileAttributesA("C:\\TEMP.DAT"), INVALID_FILE_ATTRIBUTES) << "the probe made it";
}

namespace {

const DWORD kDialogWaitMs = 60000;

struct DialogSearch {
    int controlId;
    HWND found;
};

BOOL CALLBACK FindDialogWith(HWND window, LPARAM search) {
    auto* s = reinterpret_cast<DialogSearch*>(search);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    wchar_t windowClass[16] = L"";
    GetClassNameW(window, windowClass, 16);
    if (process == GetCurrentProcessId() && wcscmp(windowClass, L"#32770") == 0 &&
        IsWindowVisible(window) && GetDlgItem(window, s->controlId) != nullptr) {
        s->found = window;
        return FALSE;
    }
    return TRUE;
}

// This process's shown dialog that holds the control; null after a minute.
HWND AwaitDialogWith(int controlId) {
    DialogSearch search = {controlId, nullptr};
    for (DWORD start = GetTickCount(); GetTickCount() - start < kDialogWaitMs; Sleep(20)) {
        EnumWindows(FindDialogWith, reinterpret_cast<LPARAM>(&search));
        if (search.found != nullptr) return search.found;
    }
    return nullptr;
}

// The texts of the item's children, sorted, as the tree holds them.
std::string ChildTexts(HWND tree, HTREEITEM item) {
    if (item == nullptr) return "(no item)";
    std::vector<std::wstring> texts;
    for (HTREEITEM child = FirstChildItem(tree, item); child != nullptr;
         child = NextSibling(tree, child))
        texts.push_back(ItemText(tree, child));
    std::sort(texts.begin(), texts.end());
    std::string joined;
    for (const std::wstring& text : texts)
        joined += (joined.empty() ? "" : " ") + Utf8(text);
    return joined;
}

HTREEITEM ChildNamed(HWND tree, HTREEITEM item, const wchar_t* name) {
    for (HTREEITEM child = FirstChildItem(tree, item); child != nullptr;
         child = NextSibling(tree, child))
        if (_wcsicmp(ItemText(tree, child).c_str(), name) == 0) return child;
    return nullptr;
}

} // namespace

// The real chooser, driven from a second thread while this one runs its
// dialog: a folder's subfolders are listed when it is first selected, and
// selecting or expanding it again, from wherever, never lists them twice.
TEST(FolderChooser, SelectingAFolderAgainDoesNotListItsSubfoldersTwice) {
    g_instance = GetModuleHandleW(nullptr);
    const install_test::ScratchFolder folder("chooser-again");
    for (const char* name : {"A", "A\\x", "A\\x\\deep", "A\\y", "A\\z", "B", "B\\b1", "Empty"})
        ASSERT_TRUE(CreateDirectoryW(Wide(folder.path + name).c_str(), nullptr)) << name;
    enum Action { kSelect, kExpand, kCollapse };
    const struct {
        const char* step;
        Action action;
        const wchar_t* item; // below the scratch folder; null: the scratch folder itself
    } steps[] = {
        {"a sibling", kSelect, L"B"},
        {"the folder again", kSelect, L"A"},
        {"a child", kSelect, L"x"},
        {"the folder from its child", kSelect, L"A"},
        {"the folder collapsed", kCollapse, L"A"},
        {"its parent", kSelect, nullptr},
        {"the folder from its parent", kSelect, L"A"},
        {"the folder expanded again", kExpand, L"A"},
        {"an empty folder", kSelect, L"Empty"},
        {"the empty folder again, from the folder", kSelect, L"A"},
        {"the empty folder once more", kSelect, L"Empty"},
        {"the child once more", kSelect, L"x"},
    };
    std::vector<std::string> seen; // what the driver saw, step by step
    std::thread driver([&] {
        HWND dialog = AwaitDialogWith(IDC_FOLDER_TREE);
        if (dialog == nullptr) return;
        HWND tree = GetDlgItem(dialog, IDC_FOLDER_TREE);
        HTREEITEM a = SelectedTreeItem(tree);
        HTREEITEM scratch = reinterpret_cast<HTREEITEM>(
            SendMessageW(tree, TVM_GETNEXTITEM, TVGN_PARENT, reinterpret_cast<LPARAM>(a)));
        auto item = [&](const wchar_t* name) {
            if (name == nullptr) return scratch;
            if (wcscmp(name, L"x") == 0) return ChildNamed(tree, a, name);
            return ChildNamed(tree, scratch, name);
        };
        auto look = [&] {
            seen.push_back(ChildTexts(tree, scratch) + " | " + ChildTexts(tree, a) + " | " +
                           ChildTexts(tree, item(L"x")) + " | " + ChildTexts(tree, item(L"B")) +
                           " | " + ChildTexts(tree, item(L"Empty")));
        };
        look();
        for (const auto& step : steps) {
            HTREEITEM target = item(step.item);
            if (step.action == kSelect)
                SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(target));
            else
                SendMessageW(tree, TVM_EXPAND, step.action == kExpand ? TVE_EXPAND : TVE_COLLAPSE,
                             reinterpret_cast<LPARAM>(target));
            look();
        }
        PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    install_test::MessageBoxCatcher boxes;
    std::string path = folder.path + "A";
    const int chosen = BrowseForInstallFolder(nullptr, path);
    driver.join();
    EXPECT_EQ(chosen, 0);
    EXPECT_EQ(path, folder.path + "A") << "Cancel changed the path";
    EXPECT_TRUE(boxes.Texts().empty());
    // The scratch folder, A, x, B and Empty: each listed once at most.
    const std::string opened = "A B Empty | x y z |  |  | ";
    const std::string allListed = "A B Empty | x y z | deep | b1 | ";
    ASSERT_EQ(seen.size(), std::size(steps) + 1) << "the chooser did not open";
    EXPECT_EQ(seen[0], opened) << "on opening";
    for (size_t i = 1; i < 3; ++i)
        EXPECT_EQ(seen[i], "A B Empty | x y z |  | b1 | ") << steps[i - 1].step;
    for (size_t i = 3; i < seen.size(); ++i)
        EXPECT_EQ(seen[i], allListed) << steps[i - 1].step;
}

// The new folder's name as a person types it, key by key: the box takes
// no more than the 259 characters of a path, whatever the letters, and OK
// then checks the name against its parent.
TEST(FolderChooser, NameBoxRefusesTypingBeyondAPathsLength) {
    g_instance = GetModuleHandleW(nullptr);
    const std::string tooLong = "The new folder name you have entered is too long.";
    const struct {
        const char* parent;
        wchar_t letter;
        size_t typed;
        size_t kept;
        const char* message; // null: OK takes the name
    } rows[] = {
        {"", L'a', 259, 259, nullptr},
        {"", L'a', 260, 259, nullptr},
        {"", L'a', 300, 259, nullptr},
        {"", L'\x0436', 260, 259, nullptr},
        {"c:\\", L'n', 256, 256, nullptr},
        {"c:\\", L'n', 257, 257, tooLong.c_str()},
        {"c:\\", L'n', 400, 259, tooLong.c_str()},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string("\"") + row.parent + "\", " + std::to_string(row.typed) +
                     " typed");
        size_t kept = 0;
        bool closedByOk = false;
        std::thread driver([&] {
            HWND dialog = AwaitDialogWith(IDC_NEW_FOLDER_EDIT);
            if (dialog == nullptr) return;
            HWND edit = GetDlgItem(dialog, IDC_NEW_FOLDER_EDIT);
            // The proposed name is selected: the first key replaces it.
            for (size_t i = 0; i < row.typed; ++i)
                SendMessageW(edit, WM_CHAR, row.letter, 1);
            kept = static_cast<size_t>(SendMessageW(edit, WM_GETTEXTLENGTH, 0, 0));
            SendMessageW(dialog, WM_COMMAND, IDOK, 0);
            closedByOk = !IsWindow(dialog) || !IsWindowVisible(dialog);
            if (!closedByOk) PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
        });
        install_test::MessageBoxCatcher boxes;
        std::string path = row.parent;
        const int named = AskNewFolderName(nullptr, path);
        driver.join();
        EXPECT_EQ(kept, row.kept) << "characters in the box";
        EXPECT_EQ(named, row.message ? 0 : 1);
        EXPECT_EQ(closedByOk, row.message == nullptr);
        if (row.message == nullptr) {
            EXPECT_EQ(path, row.parent + Utf8(std::wstring(row.kept, row.letter)));
        } else {
            EXPECT_EQ(path, row.parent);
            EXPECT_EQ(boxes.Texts(), std::vector<std::string>{row.message});
        }
    }
}
