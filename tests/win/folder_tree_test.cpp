// The chooser's tree primitives on a real tree control in this process: the
// drives at the root, the paths that items spell, matching an initial path,
// the folder listing and the drive probe.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "install_test_support.h"
#include "shell/app_state.h"
#include "ui/common_controls_win.h"
#include "ui/folder_chooser.h"
#include "ui/folder_chooser_win.h"

namespace {

// A tree control in a plain window: selection changes reach nobody, so only
// what a test inserts is in it.
struct Tree {
    HWND parent = nullptr;
    HWND tree = nullptr;
    const int images[2] = {0, 1};

    Tree() {
        g_instance = GetModuleHandleA(nullptr);
        if (LoadCommonControls() == nullptr) return;
        parent = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 300, 300, nullptr, nullptr,
                                 g_instance, nullptr);
        tree = CreateWindowExA(0, WC_TREEVIEWA, "", WS_CHILD | TVS_HASBUTTONS, 0, 0, 300, 300,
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
    std::vector<std::string> RootTexts() {
        std::vector<std::string> texts;
        for (HTREEITEM item = FirstRootItem(tree); item != nullptr;
             item = reinterpret_cast<HTREEITEM>(
                 SendMessageA(tree, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(item))))
            texts.push_back(TreeItemPath(tree, item));
        return texts;
    }
};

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
        SendMessageA(t.tree, TVM_SELECTITEM, TVGN_CARET, 0);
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
    // The scratch folder's path as items from the drive down.
    HTREEITEM item = nullptr;
    std::string rest = scratch;
    for (size_t at; (at = rest.find('\\')) != std::string::npos; rest = rest.substr(at + 1))
        item = t.Add(rest.substr(0, at + (item == nullptr ? 1 : 0)).c_str(), item);
    ASSERT_EQ(_stricmp(TreeItemPath(t.tree, item).c_str(), scratch.c_str()), 0);
    EXPECT_EQ(ListFolderItems(t.tree, item, t.images), 3);
    std::vector<std::string> listed;
    for (HTREEITEM child = FirstChildItem(t.tree, item); child != nullptr;
         child = reinterpret_cast<HTREEITEM>(
             SendMessageA(t.tree, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(child))))
        listed.push_back(TreeItemPath(t.tree, child).substr(scratch.size()));
    EXPECT_EQ(listed, (std::vector<std::string>{"Alpha\\", "beta\\", "Hidden\\"}));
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
