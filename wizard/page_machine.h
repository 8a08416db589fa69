// The wizard's page machine: the page table, the wizard state and the
// navigation commands. It knows nothing of windows; everything it does to the
// display or asks of other subsystems goes through WizardHost, so the whole
// navigation can be driven by a test.
#pragma once

#include <string>
#include <vector>

enum PageKind {
    kPlainPage,
    kAgreementPage, // marker control 106
    kReadyPage,     // marker control 128
    kProgressPage,  // marker control 132
    kFinishPage,    // marker control 135
};

struct WizardPage {
    int templateId;      // dialog resource the page's controls are copied from
    const int* controls; // zero-terminated list of the page's control IDs
    PageKind kind;       // derived from the marker control the page lists
};

constexpr int kWizardPageCount = 11;
constexpr int kLastPageIndex = kWizardPageCount - 1;
extern const WizardPage kWizardPages[kWizardPageCount];

struct WizardState {
    int currentPage = 0;
    bool installed = false;
    bool updaterOfferSuppressed = false;
    bool subscriptionPromptSuppressed = false;
    bool stalenessTested = false;
    int unpackedIndex = kWizardPageCount;
    int updaterOfferIndex = kWizardPageCount;
    int subscriptionIndex = kWizardPageCount;
};

// What the page machine needs of the dialog and of the other subsystems.
struct WizardHost {
    virtual ~WizardHost() = default;

    // Display.
    virtual std::vector<int> PageControlIds() = 0; // every page control, in dialog order
    virtual void ShowControl(int id, bool visible) = 0;
    virtual void EnableControl(int id, bool enabled) = 0;
    virtual void SetControlText(int id, const std::string& text) = 0;
    virtual std::string GetControlText(int id) = 0;
    virtual bool IsChecked(int id) = 0;
    virtual void SetDefaultButton(int id) = 0; // the button Enter presses
    // Leaves the focus on a shown, enabled control of the dialog; otherwise
    // gives it to this one.
    virtual void EnsureFocus(int id) = 0;

    // Messages and the end of the dialog.
    virtual void PostRunInstall() = 0;   // posts 1128 to the wizard dialog
    virtual void SendFinalOptions() = 0; // sends 1130 and returns when it has been handled
    virtual void EndWizardDialog() = 0;  // ends the modal dialog with result 1
    virtual void PostShellClose() = 0;   // posts WM_COMMAND 23 to the shell window

    // Other subsystems.
    virtual void CheckBuildAge() = 0;
    virtual std::string ExpandPathMacros(const std::string& text) = 0;
    virtual void WriteInstallLog() = 0;
    virtual bool BrowseForInstallFolder(std::string& path) = 0;
    virtual bool RunInstallerProgram(const std::string& path) = 0;
    virtual void OpenUpdateListPage() = 0;
};

// Position of a page in the table by its template, or the page count when absent.
int FindPageIndex(int templateId);

// Makes exactly the page controls of one page visible; a negative index hides all.
void ShowWizardPage(WizardHost& host, int pageIndex);

// Sets Next, Previous and Quit for the current page and runs its entry
// action; then the default button and the focus.
void RefreshWizardPage(WizardState& state, WizardHost& host);

void WizardNext(WizardState& state, WizardHost& host);
void WizardPrevious(WizardState& state, WizardHost& host);
void WizardQuit(WizardState& state, WizardHost& host);
void WizardBrowse(WizardHost& host);
void WizardInstallUpdater(WizardState& state, WizardHost& host);
void WizardSubscribe(WizardHost& host);

// The wizard end outside Quit (failed install, missing agreement): the log,
// the close command to the shell window, then the end of the dialog.
void EndWizard(WizardHost& host);

// WM_COMMAND dispatch by control ID; unknown IDs (IDOK, IDCANCEL among them) do nothing.
void HandleWizardCommand(WizardState& state, WizardHost& host, int id);
