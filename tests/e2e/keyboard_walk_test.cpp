// The wizard by keys alone, as a person without a mouse goes through it:
// Tab, Shift+Tab, Space, Enter, Esc and the arrows, every message box
// answered with Enter. A whole default installation with the chooser on the
// way, each page shot with its focus; the chooser and its name dialog
// choosing by keys; and the focus cue, which appears with the first key.
#include <gtest/gtest.h>

#include "installation_fixture.h"
#include "resources/resource_ids.h"
#include "robot_chooser.h"
#include "scenario_support.h"

namespace {

// The screenshots lie beside the installer, in the build folder, for a
// person to look at: the scenario checks the focus itself.
std::string ShotFolder() {
    const std::string exe = InstallerExePath();
    return exe.substr(0, exe.find_last_of('\\') + 1) + "keyboard-walk\\";
}

std::string WithoutBackslash(std::string path) {
    if (!path.empty() && path.back() == '\\') path.pop_back();
    return path;
}

class KeyboardWalk : public InstallationScenario {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(InstallationScenario::SetUp());
        run_.keysOnly = true;
    }
    // Wine's shell may open a folder window for the new program group at any
    // time after the installation: a person closes it before typing on.
    void Key(WORD key) {
        ClearViewOfInstaller(run_);
        ASSERT_TRUE(PressKey(run_, key)) << run_.error;
    }
    void KeyTo(WORD key, PageIndex page) {
        ASSERT_NO_FATAL_FAILURE(Key(key));
        ASSERT_TRUE(WaitForPageControls(run_, kPageControls[page])) << run_.error;
    }
    void ExpectFocus(int id, HWND dialog = nullptr) {
        EXPECT_TRUE(WaitForFocus(run_, id, dialog)) << run_.error;
    }
    // Tab after Tab, the focus on each of these controls in turn.
    void TabThrough(std::initializer_list<int> ids, HWND dialog = nullptr) {
        for (int id : ids) {
            ASSERT_NO_FATAL_FAILURE(Key(VK_TAB));
            ExpectFocus(id, dialog);
        }
    }
    // Shot again when a window came up over the page meanwhile; the wizard
    // is brought back to the front, where its focus shows.
    void Shoot(const std::string& name) {
        bool saved = false;
        for (int tries = 0; tries < 3; ++tries) {
            ClearViewOfInstaller(run_);
            BringInstallerToFront(run_);
            Sleep(200); // the last key's painting
            saved = SaveScreenshot(ShotFolder() + name + ".bmp");
            if (ClearViewOfInstaller(run_).empty()) break;
        }
        EXPECT_TRUE(saved) << name;
    }
    const FolderTreeItem* SelectedItem(HWND chooser) {
        if (!ReadFolderTree(run_, chooser, items_)) return nullptr;
        for (const FolderTreeItem& item : items_)
            if (item.selected) return &item;
        return nullptr;
    }
    // Waits for the tree's selection to be on another item than before.
    FolderTreeItem SelectionAfter(HWND chooser, HTREEITEM before) {
        FolderTreeItem now;
        WaitUntil(
            run_,
            [&] {
                const FolderTreeItem* selected = SelectedItem(chooser);
                if (selected == nullptr || selected->handle == before) return false;
                now = *selected;
                return true;
            },
            kDefaultWaitMs, "the tree's selection to move");
        return now;
    }
    // From the welcome page to the install-folder page's Browse button.
    void ToBrowseButton() {
        ASSERT_NO_FATAL_FAILURE(KeyTo(VK_RETURN, kInformationPage));
        ASSERT_NO_FATAL_FAILURE(KeyTo(VK_RETURN, kInstallFolderPage));
        ExpectFocus(IDC_NEXT);
        ASSERT_NO_FATAL_FAILURE(TabThrough({IDC_PREVIOUS, IDC_QUIT, IDC_BROWSE}));
    }

    std::vector<FolderTreeItem> items_;
    int boxes_ = 0;
};

TEST_F(KeyboardWalk, DefaultInstallationByKeysAlone) {
    ASSERT_TRUE(MakeFolders(ShotFolder()));
    // A message box is shot as it stands, over what it belongs to.
    run_.onMessageBox = [this](const std::string&) {
        Sleep(200);
        SaveScreenshot(ShotFolder() + "message-" + std::to_string(++boxes_) + ".bmp");
    };
    ASSERT_NO_FATAL_FAILURE(Launch());
    ExpectFocus(IDC_NEXT);
    Shoot("00-welcome");
    ASSERT_NO_FATAL_FAILURE(KeyTo(VK_RETURN, kInformationPage));
    ExpectFocus(IDC_NEXT);
    Shoot("01-information");

    // The chooser on the way, looked through and left as it was.
    ASSERT_NO_FATAL_FAILURE(KeyTo(VK_RETURN, kInstallFolderPage));
    const std::string proposed = GetControlText(run_, IDC_INSTALL_PATH);
    EXPECT_EQ(proposed, WithoutBackslash(DefaultInstallFolder()));
    ExpectFocus(IDC_NEXT);
    ASSERT_NO_FATAL_FAILURE(TabThrough({IDC_PREVIOUS, IDC_QUIT, IDC_BROWSE}));
    Shoot("02-install-folder");
    ASSERT_NO_FATAL_FAILURE(Key(VK_SPACE));
    HWND chooser = nullptr;
    ASSERT_TRUE(WaitForInstallerDialog(run_, kFolderChooserCaption, chooser)) << run_.error;
    ExpectFocus(IDOK, chooser);
    ASSERT_NO_FATAL_FAILURE(Key(kShift | VK_TAB));
    ExpectFocus(IDC_FOLDER_TREE, chooser);
    const FolderTreeItem* opened = SelectedItem(chooser);
    ASSERT_NE(opened, nullptr) << run_.error;
    const FolderTreeItem start = *opened;
    EXPECT_EQ(_stricmp(start.path.c_str(), ProgramFilesFolder().c_str()), 0)
        << start.path << ": not the deepest folder of the proposed path";
    ASSERT_NO_FATAL_FAILURE(Key(VK_DOWN));
    const FolderTreeItem down = SelectionAfter(chooser, start.handle);
    EXPECT_EQ(down.parent, start.handle) << "Down goes to the first folder inside";
    ASSERT_NO_FATAL_FAILURE(Key(VK_UP));
    EXPECT_EQ(SelectionAfter(chooser, down.handle).handle, start.handle);
    Shoot("02a-chooser-tree");
    ASSERT_NO_FATAL_FAILURE(TabThrough({IDOK, IDCANCEL, IDC_NEW_FOLDER}, chooser));
    Shoot("02b-chooser-new-folder");
    ASSERT_NO_FATAL_FAILURE(Key(VK_RETURN));
    HWND name = nullptr;
    ASSERT_TRUE(WaitForInstallerDialog(run_, kNewFolderNameCaption, name)) << run_.error;
    ExpectFocus(IDC_NEW_FOLDER_EDIT, name);
    Shoot("02c-new-folder-name");
    ASSERT_NO_FATAL_FAILURE(Key(VK_ESCAPE));
    ASSERT_TRUE(WaitForDialogClosed(run_, name)) << run_.error;
    ExpectFocus(IDC_NEW_FOLDER, chooser);
    ASSERT_NO_FATAL_FAILURE(Key(VK_ESCAPE));
    ASSERT_TRUE(WaitForDialogClosed(run_, chooser)) << run_.error;
    ExpectFocus(IDC_BROWSE);
    EXPECT_EQ(GetControlText(run_, IDC_INSTALL_PATH), proposed);
    ASSERT_NO_FATAL_FAILURE(TabThrough({IDC_NEXT}));

    // The agreement box takes the focus while it holds Next back; Enter
    // cannot press a disabled Next, Space ticks the box.
    ASSERT_NO_FATAL_FAILURE(KeyTo(VK_RETURN, kAgreementPage));
    ExpectFocus(IDC_AGREE);
    EXPECT_FALSE(GetButtonState(run_, IDC_NEXT).enabled);
    Shoot("03-agreement");
    ASSERT_NO_FATAL_FAILURE(Key(VK_RETURN));
    ASSERT_NO_FATAL_FAILURE(Key(VK_SPACE));
    EXPECT_TRUE(WaitUntil(
        run_, [&] { return IsControlChecked(run_, IDC_AGREE); }, kDefaultWaitMs,
        "the agreement box to be ticked"))
        << run_.error;
    EXPECT_EQ(VisiblePageControls(run_), kPageControls[kAgreementPage])
        << "Enter went past the agreement before the box was ticked";
    ExpectFocus(IDC_AGREE);
    Shoot("03-agreement-ticked");

    ASSERT_NO_FATAL_FAILURE(KeyTo(VK_RETURN, kOptionsPage));
    ExpectFocus(IDC_NEXT);
    Shoot("04-options");
    ASSERT_NO_FATAL_FAILURE(KeyTo(VK_RETURN, kReadyPage));
    ExpectFocus(IDC_NEXT);
    EXPECT_EQ(GetControlText(run_, IDC_READY_PATH), proposed);
    Shoot("05-ready");

    // The installation answers nothing until it is done: watch the page.
    ASSERT_NO_FATAL_FAILURE(Key(VK_RETURN));
    ASSERT_TRUE(WaitForPageControls(run_, kPageControls[kProgressPage]) ||
                VisiblePageControls(run_) == kPageControls[kUnpackedPage])
        << run_.error;
    ASSERT_NO_FATAL_FAILURE(AwaitUnpackedPage());
    ExpectFocus(IDC_NEXT);
    Shoot("07-unpacked");
    // Quit is disabled after the installation: Esc does nothing, and Enter
    // after it still finds the wizard.
    ASSERT_NO_FATAL_FAILURE(Key(VK_ESCAPE));
    ASSERT_NO_FATAL_FAILURE(KeyTo(VK_RETURN, kUpdaterOfferPage));
    ExpectFocus(IDC_NEXT);
    Shoot("08-updater-offer");
    ASSERT_NO_FATAL_FAILURE(KeyTo(VK_RETURN, kSubscriptionPage));
    ExpectFocus(IDC_NEXT);
    Shoot("09-subscription");
    // Round the page once, past Subscribe and the box, both left alone.
    for (int id : {IDC_PREVIOUS, IDC_SUBSCRIBE, IDC_DONT_ASK_AGAIN, IDC_NEXT}) {
        ASSERT_NO_FATAL_FAILURE(Key(VK_TAB));
        ExpectFocus(id);
        Shoot("09-subscription-" + std::to_string(id));
    }
    ASSERT_NO_FATAL_FAILURE(KeyTo(VK_RETURN, kFinishPage));
    ExpectFocus(IDC_QUIT);
    EXPECT_EQ(GetButtonState(run_, IDC_QUIT).caption, "Close");
    Shoot("10-finish");
    ASSERT_NO_FATAL_FAILURE(Key(VK_RETURN));
    ASSERT_NO_FATAL_FAILURE(ExpectEnded(kInstallWaitMs));

    std::vector<std::string> messages = ExpectedStartupMessages();
    for (const std::string& m : ExpectedCloseMessages())
        messages.push_back(m);
    EXPECT_EQ(run_.messages, messages);
    ExpectCompleteRecord(ReadLinesOf(folders_.install + "INSTALLD.TXT"));
    ExpectFilesInPlace();
    ExpectUninstallEntry();
    ExpectProfileItems();
    ExpectGroupAndShortcuts();
}

// Enter presses the focused button, else the dialog's default one: Previous
// when it has the focus, the chooser's OK from its tree, the name dialog's
// OK from its edit. Esc is Quit while Quit is enabled.
TEST_F(KeyboardWalk, EnterPressesTheFocusedButtonAndEscQuits) {
    ASSERT_NO_FATAL_FAILURE(Launch());
    ASSERT_NO_FATAL_FAILURE(KeyTo(VK_RETURN, kInformationPage));
    ASSERT_NO_FATAL_FAILURE(TabThrough({IDC_PREVIOUS}));
    ASSERT_NO_FATAL_FAILURE(KeyTo(VK_RETURN, kWelcomePage));
    EXPECT_TRUE(WaitForFocus(run_, IDC_NEXT))
        << "Previous is disabled on the welcome page: " << run_.error;
    ASSERT_NO_FATAL_FAILURE(ToBrowseButton());

    // A folder chosen in the tree, and OK by Enter from there.
    ASSERT_NO_FATAL_FAILURE(Key(VK_RETURN));
    HWND chooser = nullptr;
    ASSERT_TRUE(WaitForInstallerDialog(run_, kFolderChooserCaption, chooser)) << run_.error;
    ASSERT_NO_FATAL_FAILURE(Key(kShift | VK_TAB));
    ExpectFocus(IDC_FOLDER_TREE, chooser);
    const FolderTreeItem* opened = SelectedItem(chooser);
    ASSERT_NE(opened, nullptr) << run_.error;
    const HTREEITEM start = opened->handle;
    ASSERT_NO_FATAL_FAILURE(Key(VK_DOWN));
    const FolderTreeItem chosen = SelectionAfter(chooser, start);
    ASSERT_NE(chosen.handle, nullptr) << run_.error;
    ASSERT_NO_FATAL_FAILURE(Key(VK_RETURN));
    ASSERT_TRUE(WaitForDialogClosed(run_, chooser)) << run_.error;
    ExpectFocus(IDC_BROWSE);
    EXPECT_TRUE(WaitUntil(
        run_,
        [&] { return GetControlText(run_, IDC_INSTALL_PATH) == WithoutBackslash(chosen.path); },
        kDefaultWaitMs, "the chosen folder in the path box"))
        << GetControlText(run_, IDC_INSTALL_PATH);

    // A new folder below it, named by Enter in the name dialog.
    ASSERT_NO_FATAL_FAILURE(Key(VK_RETURN));
    ASSERT_TRUE(WaitForInstallerDialog(run_, kFolderChooserCaption, chooser)) << run_.error;
    ExpectFocus(IDOK, chooser);
    ASSERT_NO_FATAL_FAILURE(TabThrough({IDCANCEL, IDC_NEW_FOLDER}, chooser));
    ASSERT_NO_FATAL_FAILURE(Key(VK_RETURN));
    HWND name = nullptr;
    ASSERT_TRUE(WaitForInstallerDialog(run_, kNewFolderNameCaption, name)) << run_.error;
    ExpectFocus(IDC_NEW_FOLDER_EDIT, name);
    ASSERT_NO_FATAL_FAILURE(Key(VK_RETURN));
    ASSERT_TRUE(WaitForDialogClosed(run_, name)) << run_.error;
    ASSERT_TRUE(WaitForDialogClosed(run_, chooser)) << run_.error;
    const std::string named = WithoutBackslash(chosen.path) + "\\Tessarine";
    EXPECT_TRUE(WaitUntil(
        run_, [&] { return GetControlText(run_, IDC_INSTALL_PATH) == named; }, kDefaultWaitMs,
        "the new folder in the path box"))
        << GetControlText(run_, IDC_INSTALL_PATH);

    ASSERT_NO_FATAL_FAILURE(Key(VK_ESCAPE));
    ASSERT_NO_FATAL_FAILURE(ExpectEnded());
    EXPECT_EQ(run_.messages, ExpectedStartupMessages());
    EXPECT_FALSE(FolderExists(named)) << "the chooser made a folder";
    EXPECT_FALSE(FolderExists(DefaultInstallFolder()));
}

// Before the installation Esc is Quit on every page, wherever the focus is
// (the agreement's text takes keys of its own), and ends at once.
TEST_F(KeyboardWalk, EscOnAnyPageBeforeInstallingQuitsAtOnce) {
    for (int page = kWelcomePage; page <= kReadyPage; ++page) {
        SCOPED_TRACE("Esc on page " + std::to_string(page));
        ASSERT_NO_FATAL_FAILURE(Launch());
        for (int p = kWelcomePage; p < page; ++p) {
            if (p == kAgreementPage) {
                ASSERT_NO_FATAL_FAILURE(Key(VK_SPACE));
                ASSERT_TRUE(WaitUntil(
                    run_, [&] { return IsControlChecked(run_, IDC_AGREE); }, kDefaultWaitMs,
                    "the agreement box to be ticked"))
                    << run_.error;
            }
            ASSERT_NO_FATAL_FAILURE(KeyTo(VK_RETURN, static_cast<PageIndex>(p + 1)));
        }
        if (page == kAgreementPage) {
            ASSERT_NO_FATAL_FAILURE(Key(kShift | VK_TAB));
            ExpectFocus(IDC_AGREEMENT_TEXT);
        }
        const size_t before = run_.messages.size();
        ASSERT_NO_FATAL_FAILURE(Key(VK_ESCAPE));
        ASSERT_NO_FATAL_FAILURE(ExpectEnded());
        EXPECT_EQ(run_.messages.size(), before) << "Esc asked or reported something";
        CloseInstaller(run_);
    }
    EXPECT_FALSE(FolderExists(DefaultInstallFolder()));
}

// A mouse user sees the buttons as they always were: the focused Next shows
// no cue until a key is pressed, any key, and then it does.
TEST_F(KeyboardWalk, FocusCueAppearsWithTheFirstKey) {
    run_.keysOnly = false; // the start's notice is clicked away
    ASSERT_NO_FATAL_FAILURE(Launch());
    ExpectFocus(IDC_NEXT);
    HWND next = GetDlgItem(run_.wizard, IDC_NEXT);
    // The wizard in front and nothing over it before the first look, as the
    // key below will have it: only the key itself may change the button.
    ClearViewOfInstaller(run_);
    ASSERT_TRUE(BringInstallerToFront(run_)) << run_.error;
    // The button as painted, once two looks a moment apart agree.
    std::vector<DWORD> before;
    ASSERT_TRUE(WaitUntil(
        run_,
        [&] {
            const std::vector<DWORD> first = WindowPixels(next);
            Sleep(100);
            before = WindowPixels(next);
            return !before.empty() && before == first;
        },
        kDefaultWaitMs, "the painted Next button"))
        << run_.error;
    ASSERT_NO_FATAL_FAILURE(Key(VK_SHIFT));
    EXPECT_TRUE(WaitUntil(
        run_, [&] { return WindowPixels(next) != before; }, kDefaultWaitMs, "the focus cue"))
        << run_.error;
    EXPECT_EQ(VisiblePageControls(run_), kPageControls[kWelcomePage]);
    ASSERT_NO_FATAL_FAILURE(Click(IDC_QUIT));
    ASSERT_NO_FATAL_FAILURE(ExpectEnded());
}

} // namespace
