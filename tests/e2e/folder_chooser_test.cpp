// The install-folder chooser, opened with Browse and driven as a person would:
// the tree it shows against what is on disk, OK, Cancel, double-click, a
// drive's root, the new-folder-name dialog with its checks, folders whose
// names no ANSI code page holds, and an installation into a folder named
// there. Nothing the chooser does may make a folder on disk.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>

#include "installation_fixture.h"
#include "resources/resource_ids.h"
#include "robot_chooser.h"
#include "scenario_support.h"
#include "unicode_machine.h"

namespace {

const char kDriveOfflineText[] = "You have attempted to access a drive which is off line.";
const char kNameTooLongText[] = "The new folder name you have entered is too long.";
const char kNameIllegalText[] =
    "The new folder name you have entered includes one or more illegal characters.";

bool LessIgnoringCase(const std::string& a, const std::string& b) {
    return _stricmp(a.c_str(), b.c_str()) < 0;
}

std::vector<std::string> SortedIgnoringCase(std::vector<std::string> names) {
    std::sort(names.begin(), names.end(), LessIgnoringCase);
    return names;
}

// The folders in a folder as the chooser should list them: every one whose
// name does not begin with a full stop, hidden and system ones included.
std::vector<std::string> SubfoldersOnDisk(const std::string& folder) {
    std::vector<std::string> names;
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((folder + "*.*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
        if (found.cFileName[0] != '.' && (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            names.push_back(found.cFileName);
    } while (FindNextFileA(search, &found));
    FindClose(search);
    return SortedIgnoringCase(names);
}

std::vector<std::string> TextsOf(const std::vector<FolderTreeItem>& items) {
    std::vector<std::string> texts;
    for (const FolderTreeItem& item : items)
        texts.push_back(item.text);
    return texts;
}

// The drives the tree should show: every local one, as "c:\".
std::vector<std::string> LocalDriveTexts() {
    std::vector<std::string> drives;
    const DWORD mask = GetLogicalDrives();
    for (int i = 0; i < 26; ++i) {
        const std::string root = std::string(1, static_cast<char>('a' + i)) + ":\\";
        if ((mask & (1u << i)) && GetDriveTypeA(root.c_str()) != DRIVE_REMOTE)
            drives.push_back(root);
    }
    return drives;
}

// A folder under C:\ whose path, final backslash included, is this long.
std::string DeepFolderOfLength(size_t length) {
    std::string path = "C:\\";
    for (char level = 'a'; path.size() < length; ++level) {
        const size_t room = length - path.size();
        const size_t name = std::min<size_t>(room - 1, 60);
        path += std::string(1, level) + std::string(name - 1, 'x') + "\\";
    }
    return path;
}

class FolderChooser : public InstallerScenario {
  protected:
    void ToInstallFolderPage() {
        ASSERT_NO_FATAL_FAILURE(NextTo(kPageControls[kInformationPage]));
        ASSERT_NO_FATAL_FAILURE(NextTo(kPageControls[kInstallFolderPage]));
    }
    // Browse, and the chooser's tree as it opened.
    void OpenChooser() {
        ASSERT_NO_FATAL_FAILURE(Click(IDC_BROWSE));
        ASSERT_TRUE(WaitForInstallerDialog(run_, kFolderChooserCaption, chooser_)) << run_.error;
        ASSERT_NO_FATAL_FAILURE(ReadTree());
    }
    void ReadTree() { ASSERT_TRUE(ReadFolderTree(run_, chooser_, items_)) << run_.error; }
    const FolderTreeItem* Selected() const {
        for (const FolderTreeItem& item : items_)
            if (item.selected) return &item;
        return nullptr;
    }
    std::string SelectedPath() const { return Selected() ? Selected()->path : "(nothing)"; }
    void Select(const std::string& path) {
        const FolderTreeItem* item = FindTreeItem(items_, path);
        ASSERT_NE(item, nullptr) << path << " is not in the tree";
        ASSERT_TRUE(SelectTreeItem(run_, chooser_, item->handle)) << run_.error;
        ASSERT_NO_FATAL_FAILURE(ReadTree());
        EXPECT_EQ(SelectedPath(), FindTreeItem(items_, path)->path);
    }
    // Selects each folder from the drive down, as a person opens them in turn.
    void SelectDownTo(const std::string& path) {
        for (size_t at = path.find('\\'); at != std::string::npos; at = path.find('\\', at + 1)) {
            ASSERT_NO_FATAL_FAILURE(Select(path.substr(0, at + 1)));
        }
    }
    void ClickIn(HWND dialog, int id) {
        ASSERT_TRUE(ClickDialogButton(run_, dialog, id)) << run_.error;
    }
    void ExpectChooserClosed() {
        ASSERT_TRUE(WaitForDialogClosed(run_, chooser_)) << run_.error;
        ASSERT_TRUE(SyncWithInstaller(run_)) << run_.error;
        EXPECT_TRUE(IsWindowEnabled(run_.wizard)) << "the wizard is still held back";
    }
    // New folder, and the name dialog it opens.
    HWND OpenNameDialog() {
        HWND dialog = nullptr;
        EXPECT_TRUE(ClickDialogButton(run_, chooser_, IDC_NEW_FOLDER)) << run_.error;
        EXPECT_TRUE(WaitForInstallerDialog(run_, kNewFolderNameCaption, dialog)) << run_.error;
        return dialog;
    }
    // Types a name (UTF-8) and clicks OK; returns the message boxes that came.
    std::vector<std::string> EnterName(HWND dialog, const std::string& name) {
        const size_t before = run_.messages.size();
        EXPECT_TRUE(unicode::SetText(GetDlgItem(dialog, IDC_NEW_FOLDER_EDIT), name));
        EXPECT_TRUE(ClickDialogButton(run_, dialog, IDOK)) << run_.error;
        // A refused name brings a message, which a loaded machine shows only
        // after the robot's sync; an accepted one closes the dialog.
        EXPECT_TRUE(WaitUntil(
            run_,
            [&] {
                return run_.messages.size() > before || !IsWindow(dialog) ||
                       !IsWindowVisible(dialog);
            },
            kDefaultWaitMs, "a message or the dialog's end"))
            << run_.error;
        return std::vector<std::string>(run_.messages.begin() + before, run_.messages.end());
    }
    std::string InstallPath() {
        return unicode::WindowText(GetDlgItem(run_.wizard, IDC_INSTALL_PATH));
    }

    HWND chooser_ = nullptr;
    std::vector<FolderTreeItem> items_;
};

TEST_F(FolderChooser, OpensOnTheDeepestExistingFolderAndListsWhatIsOnDisk) {
    const std::string programFiles = ProgramFilesFolder();
    // Folders the listing must show, and one it must not.
    ASSERT_TRUE(MakeFolders(programFiles + "Zeta Tools"));
    ASSERT_TRUE(MakeFolders(programFiles + "Hidden One"));
    ASSERT_TRUE(SetFileAttributesA((programFiles + "Hidden One").c_str(), FILE_ATTRIBUTE_HIDDEN));
    ASSERT_TRUE(MakeFolders(programFiles + ".dotted"));
    ASSERT_TRUE(WriteFileBytes(programFiles + "not a folder.txt", "x"));
    const std::vector<std::string> onDisk = SubfoldersOnDisk(programFiles);

    ASSERT_NO_FATAL_FAILURE(Launch());
    ASSERT_NO_FATAL_FAILURE(ToInstallFolderPage());
    const std::string proposed = InstallPath();
    ASSERT_EQ(_stricmp((proposed + "\\").c_str(), DefaultInstallFolder().c_str()), 0) << proposed;
    EXPECT_FALSE(InstallerHasLoaded(run_, "comctl32.dll")) << "loaded before it was needed";

    ASSERT_NO_FATAL_FAILURE(OpenChooser());
    EXPECT_TRUE(InstallerHasLoaded(run_, "comctl32.dll"));
    EXPECT_EQ(GetWindow(chooser_, GW_OWNER), run_.wizard);
    EXPECT_FALSE(IsWindowEnabled(run_.wizard)) << "the chooser is not modal";
    RECT box;
    GetWindowRect(chooser_, &box);
    EXPECT_EQ(box.left, (GetSystemMetrics(SM_CXSCREEN) - (box.right - box.left)) / 2);
    EXPECT_EQ(box.top, (GetSystemMetrics(SM_CYSCREEN) - (box.bottom - box.top)) / 2);
    for (const auto& button : {std::make_pair(IDOK, "OK"), std::make_pair(IDCANCEL, "Cancel"),
                               std::make_pair(IDC_NEW_FOLDER, "New folder")}) {
        EXPECT_EQ(GetDialogItemText(run_, chooser_, button.first), button.second);
        EXPECT_EQ(GetWindowLongW(GetDlgItem(chooser_, button.first), GWL_STYLE) & BS_TYPEMASK,
                  BS_OWNERDRAW);
    }

    // The drives at the root; the deepest existing folder of the proposed
    // path selected, listed and expanded.
    EXPECT_EQ(TextsOf(TreeChildren(items_, nullptr)), LocalDriveTexts());
    ASSERT_NE(Selected(), nullptr);
    EXPECT_EQ(_stricmp(Selected()->path.c_str(), programFiles.c_str()), 0) << SelectedPath();
    EXPECT_TRUE(Selected()->expanded);
    EXPECT_EQ(SortedIgnoringCase(TextsOf(TreeChildren(items_, Selected()->handle))), onDisk);
    const FolderTreeItem* drive = FindTreeItem(items_, "c:\\");
    ASSERT_NE(drive, nullptr);
    EXPECT_TRUE(drive->expanded);
    EXPECT_EQ(SortedIgnoringCase(TextsOf(TreeChildren(items_, drive->handle))),
              SubfoldersOnDisk("C:\\"));
    for (const FolderTreeItem& item : items_) {
        EXPECT_NE(item.text[0], '.') << item.path;
        EXPECT_EQ(item.image, 0) << item.path;
        EXPECT_EQ(item.selectedImage, 1) << item.path;
        // Only the folders on the way were listed.
        if (item.depth > 1) {
            EXPECT_EQ(item.parent, Selected()->handle) << item.path;
        }
    }

    // Cancel: the path box keeps its path.
    ASSERT_NO_FATAL_FAILURE(ClickIn(chooser_, IDCANCEL));
    ASSERT_NO_FATAL_FAILURE(ExpectChooserClosed());
    EXPECT_EQ(InstallPath(), proposed);

    // OK on the folder selected at the start: the deepest existing one, with
    // a lower-case drive letter and the folder's case from the disk.
    ASSERT_NO_FATAL_FAILURE(OpenChooser());
    const std::string chosen = Selected() ? Selected()->path : "";
    ASSERT_NO_FATAL_FAILURE(ClickIn(chooser_, IDOK));
    ASSERT_NO_FATAL_FAILURE(ExpectChooserClosed());
    EXPECT_EQ(InstallPath(), chosen.substr(0, chosen.size() - 1));
    EXPECT_EQ(InstallPath().substr(0, 3), "c:\\");

    // The ready page shows the chosen path.
    ASSERT_NO_FATAL_FAILURE(NextTo(kPageControls[kAgreementPage]));
    ASSERT_NO_FATAL_FAILURE(Click(IDC_AGREE));
    ASSERT_NO_FATAL_FAILURE(NextTo(kPageControls[kOptionsPage]));
    ASSERT_NO_FATAL_FAILURE(NextTo(kPageControls[kReadyPage]));
    EXPECT_EQ(unicode::WindowText(GetDlgItem(run_.wizard, IDC_READY_PATH)), InstallPath());

    EXPECT_EQ(run_.messages, ExpectedStartupMessages());
    EXPECT_FALSE(FolderExists(programFiles + "Brightmoss"));
    EXPECT_EQ(SubfoldersOnDisk(programFiles), onDisk) << "the chooser made a folder";
    ASSERT_NO_FATAL_FAILURE(Click(IDC_QUIT));
    ExpectEnded();
}

TEST_F(FolderChooser, NewFolderNamesAFolderBelowTheSelectedOne) {
    const std::string programFiles = ProgramFilesFolder();
    const std::vector<std::string> onDisk = SubfoldersOnDisk(programFiles);
    ASSERT_NO_FATAL_FAILURE(Launch());
    ASSERT_NO_FATAL_FAILURE(ToInstallFolderPage());
    const std::string proposed = InstallPath();
    ASSERT_NO_FATAL_FAILURE(OpenChooser());
    const std::string parent = SelectedPath();

    // The name dialog asks under the parent's path, proposing the product's name.
    HWND name = OpenNameDialog();
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(GetWindow(name, GW_OWNER), chooser_);
    EXPECT_EQ(GetDialogItemText(run_, name, IDC_NEW_FOLDER_PROMPT), parent);
    EXPECT_EQ(GetDialogItemText(run_, name, IDC_NEW_FOLDER_EDIT), "Tessarine");
    EXPECT_EQ(GetDialogItemText(run_, name, IDOK), "OK");
    EXPECT_EQ(GetDialogItemText(run_, name, IDCANCEL), "Cancel");

    // Cancel there returns to the chooser as it was.
    ASSERT_NO_FATAL_FAILURE(ClickIn(name, IDCANCEL));
    ASSERT_TRUE(WaitForDialogClosed(run_, name)) << run_.error;
    ASSERT_TRUE(IsWindowVisible(chooser_));
    ASSERT_NO_FATAL_FAILURE(ReadTree());
    EXPECT_EQ(SelectedPath(), parent);
    EXPECT_EQ(InstallPath(), proposed);

    // A name Windows would refuse or alter is refused and the dialog stays;
    // a good name closes both dialogs with parent and name in the path box.
    name = OpenNameDialog();
    ASSERT_NE(name, nullptr);
    const char* const refused[] = {"Tess:arine", "50%", "[x]", "a<b>", "Tessarine.", "a/b", "a\\b"};
    for (const char* bad : refused) {
        EXPECT_EQ(EnterName(name, bad), std::vector<std::string>{kNameIllegalText}) << bad;
        EXPECT_TRUE(IsWindowVisible(name)) << bad;
    }
    EXPECT_TRUE(EnterName(name, "Tessarine 2.0").empty());
    ASSERT_TRUE(WaitForDialogClosed(run_, name)) << run_.error;
    ASSERT_NO_FATAL_FAILURE(ExpectChooserClosed());
    EXPECT_EQ(InstallPath(), parent + "Tessarine 2.0");

    // An empty name gives the selected folder itself.
    ASSERT_NO_FATAL_FAILURE(OpenChooser());
    EXPECT_EQ(SelectedPath(), parent) << "the deepest existing folder of the new path";
    name = OpenNameDialog();
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(GetDialogItemText(run_, name, IDC_NEW_FOLDER_EDIT), "Tessarine");
    EXPECT_TRUE(EnterName(name, "").empty());
    ASSERT_NO_FATAL_FAILURE(ExpectChooserClosed());
    EXPECT_EQ(InstallPath(), parent.substr(0, parent.size() - 1));

    EXPECT_EQ(run_.messages.size(), ExpectedStartupMessages().size() + std::size(refused));
    EXPECT_EQ(SubfoldersOnDisk(programFiles), onDisk) << "the chooser made a folder";
    ASSERT_NO_FATAL_FAILURE(Click(IDC_QUIT));
    ExpectEnded();
}

TEST_F(FolderChooser, LongParentPathsRootsAndDoubleClicks) {
    // A parent of 250 characters, final backslash included: a name of 9
    // characters still fits the 259 of a path, one of 10 does not.
    const std::string deep = DeepFolderOfLength(250);
    ASSERT_EQ(deep.size(), 250u);
    ASSERT_TRUE(MakeFolders(deep)) << deep;

    ASSERT_NO_FATAL_FAILURE(Launch());
    ASSERT_NO_FATAL_FAILURE(ToInstallFolderPage());
    ASSERT_NO_FATAL_FAILURE(OpenChooser());
    std::string lowerDeep = deep;
    lowerDeep[0] = 'c';
    ASSERT_NO_FATAL_FAILURE(SelectDownTo(lowerDeep));
    HWND name = OpenNameDialog();
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(GetDialogItemText(run_, name, IDC_NEW_FOLDER_PROMPT), lowerDeep);
    EXPECT_EQ(EnterName(name, "123456789?"), std::vector<std::string>{kNameTooLongText})
        << "the length is checked before the characters";
    EXPECT_EQ(EnterName(name, "1234567890"), std::vector<std::string>{kNameTooLongText});
    EXPECT_TRUE(EnterName(name, "123456789").empty());
    ASSERT_NO_FATAL_FAILURE(ExpectChooserClosed());
    EXPECT_EQ(InstallPath(), lowerDeep + "123456789");
    EXPECT_EQ(InstallPath().size(), 259u);

    // That path opens the chooser on its parent, which exists.
    ASSERT_NO_FATAL_FAILURE(OpenChooser());
    EXPECT_EQ(SelectedPath(), lowerDeep);

    // A drive's root gives the letter and a colon.
    ASSERT_NO_FATAL_FAILURE(Select("c:\\"));
    ASSERT_NO_FATAL_FAILURE(ClickIn(chooser_, IDOK));
    ASSERT_NO_FATAL_FAILURE(ExpectChooserClosed());
    EXPECT_EQ(InstallPath(), "c:");

    // A double-click accepts the item it lands on.
    ASSERT_NO_FATAL_FAILURE(OpenChooser());
    EXPECT_EQ(SelectedPath(), "c:\\");
    const FolderTreeItem* windows = FindTreeItem(items_, "c:\\windows\\");
    ASSERT_NE(windows, nullptr);
    const std::string windowsPath = windows->path;
    ASSERT_TRUE(DoubleClickTreeItem(run_, chooser_, windows->handle)) << run_.error;
    ASSERT_NO_FATAL_FAILURE(ExpectChooserClosed());
    EXPECT_EQ(InstallPath(), windowsPath.substr(0, windowsPath.size() - 1));

    EXPECT_EQ(run_.messages.size(), ExpectedStartupMessages().size() + 2);
    for (const std::string& m : run_.messages)
        EXPECT_NE(m, kDriveOfflineText);
    EXPECT_FALSE(FolderExists(deep + "123456789"));
    ASSERT_NO_FATAL_FAILURE(Click(IDC_QUIT));
    ExpectEnded();
}

// A folder whose name no ANSI code page holds is listed, chosen and named
// below as it is: the path box gets its UTF-8 path, and the wizard goes on.
TEST_F(FolderChooser, FoldersOfAnyScriptAreChosenAndNamedAsTheyAre) {
    const std::string cyrillic =
        "\xD0\x9F\xD1\x80\xD0\xBE\xD0\xB3\xD1\x80\xD0\xB0\xD0\xBC\xD0\xBC\xD1\x8B";
    const std::string greek = "\xCE\x95\xCE\xBB\xCE\xBB\xCE\xB7\xCE\xBD\xCE\xB9\xCE\xBA\xCE\xAC";
    ASSERT_TRUE(CreateDirectoryW(unicode::Wide("C:\\" + cyrillic).c_str(), nullptr));
    ASSERT_NO_FATAL_FAILURE(Launch());
    ASSERT_NO_FATAL_FAILURE(ToInstallFolderPage());
    ASSERT_NO_FATAL_FAILURE(OpenChooser());

    // The robot reads the tree in code page 1252, where the name is question
    // marks; the only such item below c:\ is the folder made above.
    const FolderTreeItem* drive = FindTreeItem(items_, "c:\\");
    ASSERT_NE(drive, nullptr);
    HTREEITEM folder = nullptr;
    for (const FolderTreeItem& item : TreeChildren(items_, drive->handle))
        if (item.text.find('?') != std::string::npos) {
            EXPECT_EQ(folder, nullptr) << "two folders with such names";
            folder = item.handle;
        }
    ASSERT_NE(folder, nullptr) << "the folder is not in the tree";
    ASSERT_TRUE(SelectTreeItem(run_, chooser_, folder)) << run_.error;

    // OK gives its path as it is.
    ASSERT_NO_FATAL_FAILURE(ClickIn(chooser_, IDOK));
    ASSERT_NO_FATAL_FAILURE(ExpectChooserClosed());
    EXPECT_EQ(InstallPath(), "c:\\" + cyrillic);

    // That path opens the chooser on the folder, and a name below it goes
    // through the same checks as any other.
    ASSERT_NO_FATAL_FAILURE(OpenChooser());
    ASSERT_NE(Selected(), nullptr);
    EXPECT_EQ(Selected()->handle, folder);
    HWND name = OpenNameDialog();
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(unicode::WindowText(GetDlgItem(name, IDC_NEW_FOLDER_PROMPT)),
              "c:\\" + cyrillic + "\\");
    std::string tooLong;
    for (int i = 0; i < 247; ++i) // 13 + 247: 260 characters
        tooLong += "\xD0\xB6";
    EXPECT_EQ(EnterName(name, tooLong), std::vector<std::string>{kNameTooLongText});
    EXPECT_TRUE(IsWindowVisible(name));
    EXPECT_EQ(EnterName(name, greek + "?"), std::vector<std::string>{kNameIllegalText});
    EXPECT_TRUE(IsWindowVisible(name));
    EXPECT_TRUE(EnterName(name, greek).empty());
    ASSERT_TRUE(WaitForDialogClosed(run_, name)) << run_.error;
    ASSERT_NO_FATAL_FAILURE(ExpectChooserClosed());
    const std::string chosen = "c:\\" + cyrillic + "\\" + greek;
    EXPECT_EQ(InstallPath(), chosen);

    ASSERT_NO_FATAL_FAILURE(NextTo(kPageControls[kAgreementPage]));
    ASSERT_NO_FATAL_FAILURE(Click(IDC_AGREE));
    ASSERT_NO_FATAL_FAILURE(NextTo(kPageControls[kOptionsPage]));
    ASSERT_NO_FATAL_FAILURE(NextTo(kPageControls[kReadyPage]));
    EXPECT_EQ(unicode::WindowText(GetDlgItem(run_.wizard, IDC_READY_PATH)), chosen);

    std::vector<std::string> expected = ExpectedStartupMessages();
    expected.push_back(kNameTooLongText);
    expected.push_back(kNameIllegalText);
    EXPECT_EQ(run_.messages, expected);
    EXPECT_FALSE(unicode::FolderExists(chosen)) << "the chooser made a folder";
    ASSERT_NO_FATAL_FAILURE(Click(IDC_QUIT));
    ExpectEnded();
}

// An install path that no tree item spells selects nothing: OK then has no
// drive to accept, and New folder names a folder with no parent at all.
TEST_F(FolderChooser, PathOffTheTreeSelectsNothing) {
    ASSERT_TRUE(MakeFolders(ConfigFolder()));
    const std::string profile = ConfigFolder() + "vorntsr.ini";
    for (const char* stored : {"\\Games\\Tessarine", "q:\\Games"}) {
        SCOPED_TRACE(stored);
        ASSERT_TRUE(
            WritePrivateProfileStringA("Tessarine", "ApplicationPath", stored, profile.c_str()));
        ASSERT_NO_FATAL_FAILURE(Launch());
        ASSERT_NO_FATAL_FAILURE(ToInstallFolderPage());
        ASSERT_EQ(InstallPath(), stored);
        ASSERT_NO_FATAL_FAILURE(OpenChooser());
        EXPECT_EQ(Selected(), nullptr) << SelectedPath();
        EXPECT_EQ(TextsOf(TreeChildren(items_, nullptr)), LocalDriveTexts());

        run_.messages.clear();
        ASSERT_NO_FATAL_FAILURE(ClickIn(chooser_, IDOK));
        // The message box's own loop handles the robot's sync before the box
        // can be seen: on a loaded machine it comes a little later.
        WaitUntil(
            run_, [&] { return !run_.messages.empty(); }, kDefaultWaitMs, "the drive's message");
        EXPECT_EQ(run_.messages, std::vector<std::string>{kDriveOfflineText});
        ASSERT_TRUE(IsWindowVisible(chooser_)) << "OK closed the chooser without a folder";

        HWND name = OpenNameDialog();
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(GetDialogItemText(run_, name, IDC_NEW_FOLDER_PROMPT), "");
        EXPECT_TRUE(EnterName(name, "Tessarine").empty());
        ASSERT_NO_FATAL_FAILURE(ExpectChooserClosed());
        EXPECT_EQ(InstallPath(), "Tessarine");
        ASSERT_NO_FATAL_FAILURE(Click(IDC_QUIT));
        ASSERT_NO_FATAL_FAILURE(ExpectEnded());
        CloseInstaller(run_);
    }
}

// The path named in the chooser is where everything goes.
class InstallationIntoAChosenFolder : public InstallationScenario {
  protected:
    void SetUp() override {
        InstallationScenario::SetUp();
        folders_.install = "c:\\Games\\Tessarine\\";
        placed_ = PlaceMembers(members_, folders_);
    }
};

TEST_F(InstallationIntoAChosenFolder, GoesWhereTheChooserSaid) {
    ASSERT_TRUE(MakeFolders("C:\\Games"));
    ASSERT_NO_FATAL_FAILURE(Launch());
    ASSERT_NO_FATAL_FAILURE(NextTo(kPageControls[kInformationPage]));
    ASSERT_NO_FATAL_FAILURE(NextTo(kPageControls[kInstallFolderPage]));
    ASSERT_NO_FATAL_FAILURE(Click(IDC_BROWSE));
    HWND chooser = nullptr;
    ASSERT_TRUE(WaitForInstallerDialog(run_, kFolderChooserCaption, chooser)) << run_.error;
    std::vector<FolderTreeItem> items;
    ASSERT_TRUE(ReadFolderTree(run_, chooser, items)) << run_.error;
    const FolderTreeItem* games = FindTreeItem(items, "c:\\Games\\");
    ASSERT_NE(games, nullptr);
    ASSERT_TRUE(SelectTreeItem(run_, chooser, games->handle)) << run_.error;
    ASSERT_TRUE(ClickDialogButton(run_, chooser, IDC_NEW_FOLDER)) << run_.error;
    HWND name = nullptr;
    ASSERT_TRUE(WaitForInstallerDialog(run_, kNewFolderNameCaption, name)) << run_.error;
    ASSERT_TRUE(ClickDialogButton(run_, name, IDOK)) << run_.error; // the product's name
    ASSERT_TRUE(WaitForDialogClosed(run_, chooser)) << run_.error;
    ASSERT_EQ(GetControlText(run_, IDC_INSTALL_PATH), "c:\\Games\\Tessarine");

    for (int page = kInstallFolderPage; page < kReadyPage; ++page) {
        if (page == kAgreementPage) {
            ASSERT_NO_FATAL_FAILURE(Click(IDC_AGREE));
        }
        ASSERT_NO_FATAL_FAILURE(NextTo(kPageControls[page + 1]));
    }
    EXPECT_EQ(GetControlText(run_, IDC_READY_PATH), "c:\\Games\\Tessarine");
    ASSERT_NO_FATAL_FAILURE(InstallFromReadyPage());
    std::vector<std::string> expected = ExpectedStartupMessages();
    for (const std::string& m : ExpectedCloseMessages())
        expected.push_back(m);
    EXPECT_EQ(run_.messages, expected);

    ExpectCompleteRecord(ReadLinesOf(folders_.install + "INSTALLD.TXT"));
    ExpectFilesInPlace();
    ExpectUninstallEntry();
    EXPECT_FALSE(FolderExists(DefaultInstallFolder()));
}

} // namespace
