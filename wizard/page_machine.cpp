/*
 * Moves the wizard from page to page and decides which controls are visible and enabled on each. A
 * button click enters through HandleWizardCommand; Next and Previous change the page index in
 * WizardState, then show the page's controls, then refresh its buttons, default button and focus.
 * The table row at the current index supplies both the control list and the kind that selects the
 * page's special behaviour. Refreshing is more than display: it can also test the build's age or
 * start the installation.
 */
#include "wizard/page_machine.h"

#include "config/product_definition.h"
#include "resources/resource_ids.h"

namespace {

// The zero ends each list, and PageListsControl would read past an array without it. Order within
// a list has no effect, but a page control in no list is never shown.
const int kWelcomeControls[] = {IDC_WELCOME_TEXT, 0};
const int kInformationControls[] = {IDC_INFORMATION_TEXT, 0};
const int kInstallFolderControls[] = {IDC_FOLDER_LABEL, IDC_INSTALL_PATH, IDC_BROWSE,
                                      IDC_FOLDER_TEXT, 0};
const int kAgreementControls[] = {IDC_AGREEMENT_TITLE, IDC_AGREEMENT_TEXT, IDC_AGREE, 0};
const int kOptionsControls[] = {IDC_WHATS_NEW, IDC_START_MENU, IDC_DESKTOP, IDC_OPTIONS_TEXT, 0};
const int kReadyControls[] = {IDC_READY_TEXT, IDC_READY_PATH, IDC_READY_HINT, 0};
const int kProgressControls[] = {IDC_PROGRESS_TEXT, IDC_PROGRESS_LIST, 0};
const int kUnpackedControls[] = {IDC_UNPACKED_TEXT, 0};
const int kUpdaterOfferControls[] = {IDC_UPDATER_TEXT, IDC_INSTALL_UPDATER, 0};
const int kSubscriptionControls[] = {IDC_SUBSCRIPTION_TEXT, IDC_SUBSCRIBE, IDC_DONT_ASK_AGAIN, 0};
const int kFinishControls[] = {IDC_FINISH_TEXT, 0};

// Does no range check of its own; ShowWizardPage rejects bad indices before calling it.
bool PageListsControl(int pageIndex, int id) {
    for (const int* c = kWizardPages[pageIndex].controls; *c != 0; ++c)
        if (*c == id) return true;
    return false;
}

PageKind CurrentKind(const WizardState& state) { return kWizardPages[state.currentPage].kind; }

} // namespace

// A row's position is its page index, so reordering rows reorders the wizard. Extra rows fail to
// compile unless kWizardPageCount grows, but missing ones leave zeroed rows whose null list
// PageListsControl would dereference.
const WizardPage kWizardPages[kWizardPageCount] = {
    {IDD_PAGE_WELCOME, kWelcomeControls, kPlainPage},
    {IDD_PAGE_INFORMATION, kInformationControls, kPlainPage},
    {IDD_PAGE_INSTALL_FOLDER, kInstallFolderControls, kPlainPage},
    {IDD_PAGE_AGREEMENT, kAgreementControls, kAgreementPage},
    {IDD_PAGE_OPTIONS, kOptionsControls, kPlainPage},
    {IDD_PAGE_READY, kReadyControls, kReadyPage},
    {IDD_PAGE_PROGRESS, kProgressControls, kProgressPage},
    {IDD_PAGE_UNPACKED, kUnpackedControls, kPlainPage},
    {IDD_PAGE_UPDATER_OFFER, kUpdaterOfferControls, kPlainPage},
    {IDD_PAGE_SUBSCRIPTION, kSubscriptionControls, kPlainPage},
    {IDD_PAGE_FINISH, kFinishControls, kFinishPage},
};

// The result for an absent template, 11, equals no page index, so a state index holding it never
// triggers a skip in WizardNext or WizardPrevious.
int FindPageIndex(int templateId) {
    for (int i = 0; i < kWizardPageCount; ++i)
        if (kWizardPages[i].templateId == templateId) return i;
    return kWizardPageCount;
}

void ShowWizardPage(WizardHost& host, int pageIndex) {
    const std::vector<int> ids = host.PageControlIds();
    for (int id : ids)
        host.ShowControl(id, false);
    // The check comes after the hiding loop, so an index such as 11 also leaves every page control
    // hidden.
    if (pageIndex < 0 || pageIndex >= kWizardPageCount) return;
    for (int id : ids)
        host.ShowControl(id, PageListsControl(pageIndex, id));
}

namespace {

void SetPageButtons(WizardState& state, WizardHost& host) {
    const PageKind kind = CurrentKind(state);

    // Must come before the installed test, which would disable Quit and leave no way to close the
    // wizard from its last page.
    if (kind == kFinishPage) {
        host.SetControlText(IDC_QUIT, "Close");
        host.EnableControl(IDC_NEXT, false);
        host.EnableControl(IDC_PREVIOUS, false);
        host.EnableControl(IDC_QUIT, true);
        return;
    }

    // After installation Quit stays disabled until the finish page. With the unpacked page at
    // index 7, Previous is off at 7 and on at 8 and 9, so nobody can step back into the
    // installation. Returning here also keeps a refresh from posting a second installation run.
    if (state.installed) {
        host.EnableControl(IDC_QUIT, false);
        host.EnableControl(IDC_PREVIOUS, state.currentPage > state.unpackedIndex);
        return;
    }

    if (state.currentPage == 0) {
        // The flag limits the test to once per WizardState; coming back to the first page does not
        // repeat it.
        if (!state.stalenessTested) {
            host.CheckBuildAge();
            state.stalenessTested = true;
        }
        host.EnableControl(IDC_PREVIOUS, false);
    } else {
        host.EnableControl(IDC_PREVIOUS, true);
    }

    switch (kind) {
    case kAgreementPage: host.EnableControl(IDC_NEXT, host.IsChecked(IDC_AGREE)); break;
    // Expanded anew on each refresh, since the user may have gone back and changed the folder. One
    // trailing backslash is cut: "C:\Apps\Demo\" shows as "C:\Apps\Demo".
    case kReadyPage: {
        std::string path = host.ExpandPathMacros("%%INSTALLPATH%%");
        if (!path.empty() && path.back() == '\\') path.pop_back();
        host.SetControlText(IDC_READY_PATH, path);
        break;
    }
    // Overrides the Previous just enabled above. The run is posted, not called, so this refresh
    // finishes before installation starts. Each refresh here before installed is set posts another
    // run.
    case kProgressPage:
        host.EnableControl(IDC_PREVIOUS, false);
        host.EnableControl(IDC_NEXT, false);
        host.PostRunInstall();
        break;
    default: host.EnableControl(IDC_NEXT, true); break;
    }
}

// The button Enter presses where the focus is on no button: Close on the
// finish page, Next elsewhere.
int DefaultButton(const WizardState& state) {
    return CurrentKind(state) == kFinishPage ? IDC_QUIT : IDC_NEXT;
}

// Where the focus goes when it is on no control that can act: the agreement
// box while it holds Next back, Close on the finish page, Next elsewhere; 0 on
// the progress page, whose installation enables nothing until it is done.
int FocusControl(const WizardState& state, WizardHost& host) {
    switch (CurrentKind(state)) {
    case kFinishPage: return IDC_QUIT;
    case kProgressPage: return 0;
    case kAgreementPage: return host.IsChecked(IDC_AGREE) ? IDC_NEXT : IDC_AGREE;
    default: return IDC_NEXT;
    }
}

} // namespace

// Buttons come first because EnsureFocus gives the focus only to an enabled control, and the
// refresh may just have changed which ones are.
void RefreshWizardPage(WizardState& state, WizardHost& host) {
    SetPageButtons(state, host);
    host.SetDefaultButton(DefaultButton(state));
    const int focus = FocusControl(state, host);
    if (focus != 0) host.EnsureFocus(focus);
}

void WizardNext(WizardState& state, WizardHost& host) {
    if (state.currentPage + 1 > kLastPageIndex) return;
    ++state.currentPage;
    // The updater offer is tested first because it precedes the subscription page: with both
    // suppressed, Next from 7 passes 8 and 9 and lands on 10. A skipped page must not be the last,
    // or the index would leave the table.
    if (state.updaterOfferSuppressed && state.currentPage == state.updaterOfferIndex)
        ++state.currentPage;
    if (state.subscriptionPromptSuppressed && state.currentPage == state.subscriptionIndex)
        ++state.currentPage;
    ShowWizardPage(host, state.currentPage);
    RefreshWizardPage(state, host);
}

void WizardPrevious(WizardState& state, WizardHost& host) {
    if (state.currentPage - 1 < 0) return;
    --state.currentPage;
    // With the updater offer at 8 suppressed, Previous from 9 lands on 7.
    if (state.updaterOfferSuppressed && state.currentPage == state.updaterOfferIndex)
        --state.currentPage;
    if (state.subscriptionPromptSuppressed && state.currentPage == state.subscriptionIndex)
        --state.currentPage;
    ShowWizardPage(host, state.currentPage);
    RefreshWizardPage(state, host);
}

void WizardQuit(WizardState& state, WizardHost& host) {
    // Sent while the dialog still exists, and handled before the log is written and the dialog
    // ends.
    if (CurrentKind(state) == kFinishPage) host.SendFinalOptions();
    host.WriteInstallLog();
    host.EndWizardDialog();
    host.PostShellClose();
}

void EndWizard(WizardHost& host) {
    host.WriteInstallLog();
    host.PostShellClose();
    host.EndWizardDialog();
}

void WizardBrowse(WizardHost& host) {
    std::string path = host.GetControlText(IDC_INSTALL_PATH);
    // The path goes in as the box's current text and comes back as the choice; a false result
    // leaves the box as it was.
    if (host.BrowseForInstallFolder(path)) host.SetControlText(IDC_INSTALL_PATH, path);
}

void WizardInstallUpdater(WizardState& state, WizardHost& host) {
    const std::string program = host.ExpandPathMacros(kProduct.UpdaterInstaller);
    // Success makes later navigation skip the offer; failure clears the flag, so the page stays
    // reachable. The current page does not change.
    state.updaterOfferSuppressed = host.RunInstallerProgram(program);
}

void WizardSubscribe(WizardHost& host) { host.OpenUpdateListPage(); }

void HandleWizardCommand(WizardState& state, WizardHost& host, int id) {
    switch (id) {
    case IDC_NEXT: WizardNext(state, host); break;
    case IDC_PREVIOUS: WizardPrevious(state, host); break;
    case IDC_QUIT: WizardQuit(state, host); break;
    case IDC_BROWSE: WizardBrowse(host); break;
    // The page stays the same; the refresh reads the box again so that Next follows it.
    case IDC_AGREE: RefreshWizardPage(state, host); break;
    case IDC_INSTALL_UPDATER: WizardInstallUpdater(state, host); break;
    case IDC_SUBSCRIBE: WizardSubscribe(host); break;
    default: break;
    }
}
