// Drives the page machine through a fake dialog that records what it is told.
#include "wizard/page_machine.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "resources/resource_ids.h"

namespace {

// Stands in for the real dialog so the page machine can run without a window. Requests that change
// a control are stored in maps the tests read back, while requests to other subsystems only append
// a string to calls, so a test can compare both what was asked and in which order. The result
// fields are set by a test beforehand to choose how a browse or a launch turns out.
struct FakeDialog : WizardHost {
    std::map<int, bool> visible;
    // Only the three navigation buttons need an entry at the start. A control missing from this
    // map counts as enabled in CanAct.
    std::map<int, bool> enabled{{IDC_NEXT, true}, {IDC_PREVIOUS, true}, {IDC_QUIT, true}};
    std::map<int, std::string> text{{IDC_QUIT, "Quit"}};
    // Nothing in the fake ticks a box. A test changes this set first and then sends the command,
    // so the handler finds the new state when it asks IsChecked.
    std::set<int> checked;
    std::vector<std::string> calls; // the other subsystems, in call order
    // Kept apart from the text map because the path macro and the browse and launch tests depend
    // on it. It has no final backslash, so ExpandPathMacros has to add one.
    std::string installPath = "C:\\Program Files\\Brightmoss\\Tessarine";
    bool browseResult = false;
    std::string browsePath;
    bool launchResult = false;
    int defaultButton = 0;
    int focus = 0; // as the system keeps it: lost when its control is hidden or disabled

    // Marks every control of every page as visible, so the first ShowWizardPage has real hiding to
    // do. The navigation buttons are in no page list and stay out of the map, which lets
    // VisibleControls be compared directly with a page's own list.
    FakeDialog() {
        for (const WizardPage& page : kWizardPages)
            for (const int* c = page.controls; *c; ++c)
                visible[*c] = true;
    }
    // The ids come from the visibility map, so each control appears once and in ascending order,
    // even if several pages share it.
    std::vector<int> PageControlIds() override {
        std::vector<int> ids;
        for (auto& [id, v] : visible)
            ids.push_back(id);
        return ids;
    }
    // Hiding the focused control clears the focus. Without this, EnsureFocus could not be tested
    // against a focus lost during a page change.
    void ShowControl(int id, bool v) override {
        visible[id] = v;
        if (!v && focus == id) focus = 0;
    }
    void EnableControl(int id, bool e) override {
        enabled[id] = e;
        if (!e && focus == id) focus = 0;
    }
    // The install path is written to both places, but GetControlText reads it from installPath
    // only, so a test may also change that field directly.
    void SetControlText(int id, const std::string& t) override {
        text[id] = t;
        if (id == IDC_INSTALL_PATH) installPath = t;
    }
    std::string GetControlText(int id) override {
        return id == IDC_INSTALL_PATH ? installPath : text[id];
    }
    bool IsChecked(int id) override { return checked.count(id) != 0; }
    void SetDefaultButton(int id) override { defaultButton = id; }
    // Moves the focus only when there is none or its control is hidden or disabled. With the focus
    // on an enabled Previous button, asking for Next changes nothing.
    void EnsureFocus(int id) override {
        if (focus == 0 || !CanAct(focus)) focus = id;
    }
    // An id absent from a map passes that half of the test: Next has no visibility entry and
    // counts as shown, and Browse has no enabled entry and counts as enabled. Using find keeps the
    // method const and adds no entries that would disturb comparisons of the maps.
    bool CanAct(int id) const {
        const auto shown = visible.find(id), on = enabled.find(id);
        return (shown == visible.end() || shown->second) && (on == enabled.end() || on->second);
    }
    void PostRunInstall() override { calls.push_back("post 1128"); }
    void SendFinalOptions() override { calls.push_back("send 1130"); }
    void EndWizardDialog() override { calls.push_back("end dialog"); }
    void PostShellClose() override { calls.push_back("post 23"); }
    void CheckBuildAge() override { calls.push_back("staleness"); }
    // Replaces the first install path macro only, matching its exact upper-case spelling. With the
    // default path, the macro followed by "a.exe" becomes "C:\Program
    // Files\Brightmoss\Tessarine\a.exe"; an empty path gives plain "a.exe" with no leading
    // backslash.
    std::string ExpandPathMacros(const std::string& t) override {
        std::string out = t;
        const std::string macro = "%%INSTALLPATH%%";
        size_t at = out.find(macro);
        if (at != std::string::npos) {
            std::string path = installPath;
            if (!path.empty() && path.back() != '\\') path += '\\';
            out.replace(at, macro.size(), path);
        }
        return out;
    }
    void WriteInstallLog() override { calls.push_back("log"); }
    // Records the path as it was handed in, before any change, so a test can see which folder the
    // dialog would have opened on. On a cancel the caller's string is left as it was.
    bool BrowseForInstallFolder(std::string& path) override {
        calls.push_back("browse " + path);
        if (browseResult) path = browsePath;
        return browseResult;
    }
    // The attempt is recorded before the result is returned, so a failed launch shows up in calls
    // as well.
    bool RunInstallerProgram(const std::string& path) override {
        calls.push_back("run " + path);
        return launchResult;
    }
    void OpenUpdateListPage() override { calls.push_back("update list page"); }

    std::set<int> VisibleControls() const {
        std::set<int> ids;
        for (auto& [id, v] : visible)
            if (v) ids.insert(id);
        return ids;
    }
};

// A wizard in the state a user first sees it. State and dialog belong together: a Command reads
// and changes both, so each test builds a fresh pair.
struct Wizard {
    WizardState state;
    FakeDialog dialog;

    // The three page indices are looked up before the first refresh, because that call already
    // receives the state. After construction page 0 is current and calls already holds
    // "staleness", which is why tests that compare the whole list clear it first.
    Wizard() {
        state.unpackedIndex = FindPageIndex(IDD_PAGE_UNPACKED);
        state.updaterOfferIndex = FindPageIndex(IDD_PAGE_UPDATER_OFFER);
        state.subscriptionIndex = FindPageIndex(IDD_PAGE_SUBSCRIPTION);
        ShowWizardPage(dialog, 0);
        RefreshWizardPage(state, dialog);
    }
    void Command(int id) { HandleWizardCommand(state, dialog, id); }
    // The install sequence's success, as the wizard sees it.
    void InstallSucceeds() {
        // The flag and the buttons are set before Next is sent, so the page change starts from a
        // finished installation. Quit is enabled here although the unpacked page must show it
        // disabled, so that page's refresh has to turn it off itself.
        state.installed = true;
        dialog.EnableControl(IDC_NEXT, true);
        dialog.EnableControl(IDC_QUIT, true);
        Command(IDC_NEXT);
    }
};

// The expected control set of a page, read from the same zero-terminated list the page machine
// uses. The page must be a valid index, since it goes straight into the table.
std::set<int> Controls(int page) {
    std::set<int> ids;
    for (const int* c = kWizardPages[page].controls; *c; ++c)
        ids.insert(*c);
    return ids;
}

} // namespace

TEST(PageTable, ElevenPagesInOrderWithTheirTemplates) {
    const int templates[] = {7000, 7004, 7007, 7008, 7011, 7012, 7013, 7014, 7017, 7018, 7019};
    for (int i = 0; i < kWizardPageCount; ++i)
        EXPECT_EQ(kWizardPages[i].templateId, templates[i]);
    EXPECT_EQ(FindPageIndex(IDD_PAGE_UNPACKED), 7);
    EXPECT_EQ(FindPageIndex(IDD_PAGE_UPDATER_OFFER), 8);
    EXPECT_EQ(FindPageIndex(IDD_PAGE_SUBSCRIPTION), 9);
    // An unknown template gives the page count, one past the last valid index, so callers must
    // compare before they index the table.
    EXPECT_EQ(FindPageIndex(1234), kWizardPageCount);
    // Literal ids pin the table itself. The other tests build their expectation from the table and
    // would follow an accidental edit.
    EXPECT_EQ(Controls(2), (std::set<int>{101, 102, 103, 104}));
    EXPECT_EQ(Controls(9), (std::set<int>{140, 141, 142}));
}

TEST(ShowWizardPage, ShowsExactlyThePageControls) {
    FakeDialog dialog;
    // One dialog is used for all the pages, so a control left over from the page before would fail
    // the comparison.
    for (int page = 0; page < kWizardPageCount; ++page) {
        ShowWizardPage(dialog, page);
        EXPECT_EQ(dialog.VisibleControls(), Controls(page)) << "page " << page;
    }
    // Page -1 stands for no page: all page controls are hidden and none is shown.
    ShowWizardPage(dialog, -1);
    EXPECT_TRUE(dialog.VisibleControls().empty());
}

// Button states along the whole forward path, page by page.
TEST(Navigation, ButtonStatesOnEveryPage) {
    struct Row {
        int page;
        bool next, previous, quit;
        const char* quitCaption;
    };
    // Page 3 starts with Next disabled because the box is not ticked, and page 6 blocks both
    // directions while the installation is pending. From page 7 on Quit is disabled, until page 10
    // brings it back as "Close".
    const Row rows[] = {
        {0, true, false, true, "Quit"},    {1, true, true, true, "Quit"},
        {2, true, true, true, "Quit"},     {3, false, true, true, "Quit"},
        {4, true, true, true, "Quit"},     {5, true, true, true, "Quit"},
        {6, false, false, true, "Quit"},   {7, true, false, false, "Quit"},
        {8, true, true, false, "Quit"},    {9, true, true, false, "Quit"},
        {10, false, false, true, "Close"},
    };
    Wizard w;
    for (const Row& row : rows) {
        // An assertion that stops the test, since after one wrong page all later rows would be
        // compared with the wrong state.
        ASSERT_EQ(w.state.currentPage, row.page);
        EXPECT_EQ(w.dialog.enabled[IDC_NEXT], row.next) << "page " << row.page;
        EXPECT_EQ(w.dialog.enabled[IDC_PREVIOUS], row.previous) << "page " << row.page;
        EXPECT_EQ(w.dialog.enabled[IDC_QUIT], row.quit) << "page " << row.page;
        EXPECT_EQ(w.dialog.text[IDC_QUIT], row.quitCaption) << "page " << row.page;
        EXPECT_EQ(w.dialog.VisibleControls(), Controls(row.page));
        // Without the tick and its command, Next would still be disabled when the walk leaves this
        // page.
        if (row.page == 3) {
            w.dialog.checked.insert(IDC_AGREE);
            w.Command(IDC_AGREE);
        }
        if (row.page == 6) {
            // The install sequence disables everything, then succeeds.
            w.dialog.EnableControl(IDC_QUIT, false);
            w.InstallSucceeds();
        } else {
            w.Command(IDC_NEXT);
        }
    }
    EXPECT_EQ(w.state.currentPage, 10); // Next on the last page is ignored
}

// Where Enter and the focus go on each page of the forward path when the
// user only ever presses Enter: nothing is focused while the installation
// runs, everything else lands on a control that can act.
TEST(Navigation, DefaultButtonAndFocusOnEveryPage) {
    struct Row {
        int page;
        int defaultButton, focus;
    };
    // On page 6 both Next and Previous are disabled, so the focus that sat on Next is lost and
    // nothing replaces it. On page 3 Next is disabled too, but the agreement box can take the
    // focus.
    const Row rows[] = {
        {0, IDC_NEXT, IDC_NEXT},  {1, IDC_NEXT, IDC_NEXT},  {2, IDC_NEXT, IDC_NEXT},
        {3, IDC_NEXT, IDC_AGREE}, {4, IDC_NEXT, IDC_NEXT},  {5, IDC_NEXT, IDC_NEXT},
        {6, IDC_NEXT, 0},         {7, IDC_NEXT, IDC_NEXT},  {8, IDC_NEXT, IDC_NEXT},
        {9, IDC_NEXT, IDC_NEXT},  {10, IDC_QUIT, IDC_QUIT},
    };
    Wizard w;
    for (const Row& row : rows) {
        ASSERT_EQ(w.state.currentPage, row.page);
        EXPECT_EQ(w.dialog.defaultButton, row.defaultButton) << "page " << row.page;
        EXPECT_EQ(w.dialog.focus, row.focus) << "page " << row.page;
        if (row.page == 3) {
            w.dialog.checked.insert(IDC_AGREE);
            w.Command(IDC_AGREE);
            EXPECT_EQ(w.dialog.focus, IDC_AGREE) << "the ticked box keeps the focus";
        }
        if (row.page == 6) {
            w.dialog.EnableControl(IDC_QUIT, false);
            w.InstallSucceeds();
        } else {
            w.Command(IDC_NEXT);
        }
    }
}

// The focus stays where the user put it while that control can act, and
// moves to the page's control when it is disabled or hidden.
TEST(Navigation, FocusMovesOnlyFromAControlThatCanNoLongerAct) {
    Wizard w;
    w.Command(IDC_NEXT);
    // Moves the focus by hand, as a user would with Tab. The walk goes from page 1 to 2, where it
    // stays, and then back to 0, where Previous is disabled and Next takes over.
    w.dialog.focus = IDC_PREVIOUS;
    w.Command(IDC_NEXT);
    EXPECT_EQ(w.dialog.focus, IDC_PREVIOUS) << "Previous is enabled on the next page too";
    w.Command(IDC_PREVIOUS);
    w.Command(IDC_PREVIOUS);
    EXPECT_EQ(w.dialog.focus, IDC_NEXT) << "Previous is disabled on the welcome page";
    w.Command(IDC_NEXT);
    w.Command(IDC_NEXT);
    w.dialog.focus = IDC_BROWSE;
    w.Command(IDC_NEXT);
    EXPECT_EQ(w.dialog.focus, IDC_AGREE) << "Browse is hidden on the agreement page";
}

TEST(Navigation, StalenessTestRunsOnceBeforeTheWizardIsShown) {
    Wizard w;
    EXPECT_EQ(w.dialog.calls, std::vector<std::string>{"staleness"});
    EXPECT_TRUE(w.state.stalenessTested);
    // Going forward and back refreshes the welcome page a second time. The unchanged list shows
    // that the stalenessTested flag holds back a second test.
    w.Command(IDC_NEXT);
    w.Command(IDC_PREVIOUS);
    EXPECT_EQ(w.state.currentPage, 0);
    EXPECT_EQ(w.dialog.calls, std::vector<std::string>{"staleness"});
    EXPECT_FALSE(w.dialog.enabled[IDC_PREVIOUS]);
    w.Command(IDC_PREVIOUS); // ignored on the first page
    EXPECT_EQ(w.state.currentPage, 0);
}

TEST(Navigation, AgreementBoxGatesNextEveryTimeAndKeepsItsState) {
    Wizard w;
    for (int i = 0; i < 3; ++i)
        w.Command(IDC_NEXT);
    ASSERT_EQ(w.state.currentPage, 3);
    EXPECT_FALSE(w.dialog.enabled[IDC_NEXT]);
    // Starts and ends ticked, so each change is seen in both directions and the box is left ticked
    // for the return visit below.
    for (bool tick : {true, false, true, false, true}) {
        if (tick)
            w.dialog.checked.insert(IDC_AGREE);
        else
            w.dialog.checked.erase(IDC_AGREE);
        w.Command(IDC_AGREE);
        EXPECT_EQ(w.dialog.enabled[IDC_NEXT], tick);
    }
    // Goes on to page 4 and back. Next must be enabled straight away, from the box's kept state
    // and without a new click.
    w.Command(IDC_NEXT);
    w.Command(IDC_PREVIOUS);
    EXPECT_EQ(w.state.currentPage, 3);
    EXPECT_TRUE(w.dialog.enabled[IDC_NEXT]);
}

TEST(Navigation, ReadyPageShowsTheCurrentPathWithoutTrailingBackslash) {
    Wizard w;
    EXPECT_EQ(w.dialog.text[IDC_READY_PATH], "");
    // Ticked in advance, so that the five Next commands pass the agreement page without stopping
    // to send IDC_AGREE.
    w.dialog.checked.insert(IDC_AGREE);
    for (int i = 0; i < 5; ++i)
        w.Command(IDC_NEXT);
    ASSERT_EQ(w.state.currentPage, 5);
    EXPECT_EQ(w.dialog.text[IDC_READY_PATH], "C:\\Program Files\\Brightmoss\\Tessarine");

    // Back to the folder page, Browse to another folder, forward again.
    for (int i = 0; i < 3; ++i)
        w.Command(IDC_PREVIOUS);
    w.dialog.browseResult = true;
    // The final backslash is there on purpose: the ready page has to show "d:\apps" without it.
    w.dialog.browsePath = "d:\\apps\\";
    w.Command(IDC_BROWSE);
    for (int i = 0; i < 3; ++i)
        w.Command(IDC_NEXT);
    EXPECT_EQ(w.dialog.text[IDC_READY_PATH], "d:\\apps");
}

TEST(Navigation, CancelledBrowseLeavesThePathAlone) {
    Wizard w;
    w.dialog.browseResult = false;
    w.dialog.browsePath = "e:\\other";
    // Sent while the welcome page is current: the command is handled by its id, whichever page is
    // showing.
    w.Command(IDC_BROWSE);
    EXPECT_EQ(w.dialog.installPath, "C:\\Program Files\\Brightmoss\\Tessarine");
    EXPECT_EQ(w.dialog.calls.back(), "browse C:\\Program Files\\Brightmoss\\Tessarine");
}

TEST(Navigation, EnteringTheProgressPagePostsTheInstallOnce) {
    Wizard w;
    w.dialog.checked.insert(IDC_AGREE);
    for (int i = 0; i < 6; ++i)
        w.Command(IDC_NEXT);
    ASSERT_EQ(w.state.currentPage, 6);
    EXPECT_EQ(w.dialog.calls.back(), "post 1128");
    EXPECT_FALSE(w.dialog.enabled[IDC_NEXT]);
    EXPECT_FALSE(w.dialog.enabled[IDC_PREVIOUS]);
}

// Skipping of the two offer pages, in both directions.
TEST(Navigation, OfferPagesAreSkippedWhenSuppressed) {
    struct Row {
        bool updater, subscription;
        std::vector<int> forward; // pages from the unpacked page on
    };
    const Row rows[] = {
        {false, false, {7, 8, 9, 10}},
        {true, false, {7, 9, 10}},
        {false, true, {7, 8, 10}},
        {true, true, {7, 10}},
    };
    for (const Row& row : rows) {
        Wizard w;
        w.state.updaterOfferSuppressed = row.updater;
        w.state.subscriptionPromptSuppressed = row.subscription;
        w.dialog.checked.insert(IDC_AGREE);
        for (int i = 0; i < 6; ++i)
            w.Command(IDC_NEXT);
        w.InstallSucceeds();
        std::vector<int> seen{w.state.currentPage};
        // Each Next is expected to move forward, and page 10 ends the loop. With only the updater
        // offer suppressed, seen grows from 7 to 7, 9, 10.
        while (w.state.currentPage < 10) {
            w.Command(IDC_NEXT);
            seen.push_back(w.state.currentPage);
        }
        EXPECT_EQ(seen, row.forward);
        // The finish page allows no way back.
        EXPECT_FALSE(w.dialog.enabled[IDC_PREVIOUS]);
    }
}

TEST(Navigation, PreviousSkipsAnUpdaterOfferThatWasStarted) {
    Wizard w;
    w.dialog.checked.insert(IDC_AGREE);
    for (int i = 0; i < 6; ++i)
        w.Command(IDC_NEXT);
    w.InstallSucceeds();
    w.Command(IDC_NEXT);
    ASSERT_EQ(w.state.currentPage, 8);

    w.dialog.launchResult = false; // a failed launch keeps the page reachable
    w.Command(IDC_INSTALL_UPDATER);
    EXPECT_FALSE(w.state.updaterOfferSuppressed);
    EXPECT_EQ(w.dialog.calls.back(), "run C:\\Program Files\\Brightmoss\\Tessarine\\vornfetch.exe");

    // Only a successful launch suppresses the offer. The current page does not change, but from
    // then on Previous on page 9 passes over page 8 and lands on 7.
    w.dialog.launchResult = true;
    w.Command(IDC_INSTALL_UPDATER);
    EXPECT_TRUE(w.state.updaterOfferSuppressed);
    EXPECT_EQ(w.state.currentPage, 8); // the page stays
    w.Command(IDC_NEXT);
    ASSERT_EQ(w.state.currentPage, 9);
    w.Command(IDC_PREVIOUS);
    EXPECT_EQ(w.state.currentPage, 7);
    EXPECT_FALSE(w.dialog.enabled[IDC_PREVIOUS]);
}

TEST(WizardEnd, QuitBeforeInstallingEndsWithoutFinalOptions) {
    // Pages 0 to 5 all come before the installation starts, so Quit must behave the same on each.
    for (int page = 0; page <= 5; ++page) {
        Wizard w;
        w.dialog.checked.insert(IDC_AGREE);
        for (int i = 0; i < page; ++i)
            w.Command(IDC_NEXT);
        // Drops the "staleness" entry from construction, leaving only what Quit causes.
        w.dialog.calls.clear();
        w.Command(IDC_QUIT);
        EXPECT_EQ(w.dialog.calls, (std::vector<std::string>{"log", "end dialog", "post 23"}))
            << "page " << page;
    }
}

TEST(WizardEnd, CloseOnTheFinishPageRunsTheFinalOptionsFirst) {
    Wizard w;
    // With both offers suppressed, a single Next leads from page 7 to the finish page.
    w.state.updaterOfferSuppressed = w.state.subscriptionPromptSuppressed = true;
    w.dialog.checked.insert(IDC_AGREE);
    for (int i = 0; i < 6; ++i)
        w.Command(IDC_NEXT);
    w.InstallSucceeds();
    w.Command(IDC_NEXT);
    ASSERT_EQ(w.state.currentPage, 10);
    w.dialog.calls.clear();
    w.Command(IDC_QUIT);
    // The final options are sent before the log is written and the dialog ended, so they still run
    // with the dialog open.
    EXPECT_EQ(w.dialog.calls,
              (std::vector<std::string>{"send 1130", "log", "end dialog", "post 23"}));
}

TEST(WizardEnd, FailurePathPostsBeforeEndingTheDialog) {
    FakeDialog dialog;
    // Called directly, without a command. Here the close is posted before the dialog ends, while
    // Quit does these two steps the other way round, so the two paths cannot share one order.
    EndWizard(dialog);
    EXPECT_EQ(dialog.calls, (std::vector<std::string>{"log", "post 23", "end dialog"}));
}

TEST(Commands, EnterEscAndUnknownIdsDoNothing) {
    Wizard w;
    w.Command(IDC_NEXT);
    // A full copy of the fake, so that any change to the buttons, the controls or the call list is
    // noticed afterwards.
    const FakeDialog before = w.dialog;
    // 1 and 2 are the ids Windows sends for Enter and Esc in a dialog. They must not act as Next
    // or Quit.
    for (int id : {1, 2, 0, 24, 20, 100, 133, 9999})
        w.Command(id);
    EXPECT_EQ(w.state.currentPage, 1);
    EXPECT_EQ(w.dialog.calls, before.calls);
    EXPECT_EQ(w.dialog.enabled, before.enabled);
    EXPECT_EQ(w.dialog.visible, before.visible);
}

TEST(Commands, SubscribeOpensTheFormAndLeavesThePage) {
    Wizard w;
    // The command only asks the host to open the form: the current page stays 0.
    w.Command(IDC_SUBSCRIBE);
    EXPECT_EQ(w.dialog.calls.back(), "update list page");
    EXPECT_EQ(w.state.currentPage, 0);
}
