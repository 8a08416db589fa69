// The fixture of the installation scenarios: the payload's members and where
// they must end up, the walk through the wizard into and out of the
// installation, and checks of the record and the log against what is due.
#pragma once

#include <ctime>

#include "expected_install.h"
#include "scenario_support.h"
#include "start_records.h"

// What the final options after Close did, as the log reports it.
struct FinalOptions {
    bool cdRom = false;             // "/CD" on the command line: no ad viewer
    bool dontAskAgain = false;      // the subscription page's box ticked
    bool whatsNewDisplayed = false; // a program for the document was found
};

// The subscription page's "don't ask again" box on the way to the finish page.
enum class DontAskAgain { Unticked, Ticked };

class InstallationScenario : public InstallerScenario {
  protected:
    void SetUp() override;

    // Pages 0 to 5 (the agreement ticked), then Next into the installation.
    // Returns when the progress page shows; the installation runs on.
    void StartInstallation(const std::string& arguments = "", const std::string& exePath = "");
    // Next on the ready page; returns when the progress page shows.
    void EnterInstallation();
    // From the ready page: the installation, the offer pages and Close.
    void InstallFromReadyPage();
    // Waits for the installation to end on the unpacked page, checking the
    // progress page's buttons on the way.
    void AwaitUnpackedPage();
    // From the unpacked page through the offers to the finish page, with the
    // buttons of each page (and back to the unpacked page once).
    void WalkToFinishPage(DontAskAgain box = DontAskAgain::Unticked);
    // Close on the finish page; returns when the installer has ended.
    void CloseOnFinishPage();
    void InstallByDefault(const std::string& arguments = "");
    // Installs into another folder (ending in a backslash): the profile names
    // it, so the wizard proposes it as after an earlier installation there.
    void InstallInto(const std::string& folder);
    // Characters of the longest path the installation makes in its folder,
    // counted from the folder's end.
    size_t LongestPathInTheInstallFolder() const;

    // Status lines after the unpacking, up to the closing time stamp.
    std::vector<ExpectedLine> ExpectedSequenceTail() const;
    // Status lines of the final options after Close.
    std::vector<ExpectedLine> ExpectedFinalOptions(const FinalOptions& options = {}) const;
    // Message boxes of a complete installation, after the start's.
    std::vector<std::string> ExpectedCloseMessages() const;

    ::testing::AssertionResult LinesMatch(const std::vector<std::string>& actual, size_t first,
                                          const std::vector<ExpectedLine>& expected) const;
    // The whole record of a successful installation: head, relocation lines
    // entry by entry, group and shortcut lines, nothing more.
    // With lastRequiredEntry below 7, the record of an installation whose
    // required list failed after that entry: nothing follows its moves.
    void ExpectCompleteRecord(const std::vector<std::string>& record,
                              std::vector<std::string> optionalMoves = {},
                              int lastRequiredEntry = 7) const;
    // Every member where it belongs with its bytes and time, and nothing else
    // in the folders the installation fills (besides moreTopLevel files).
    void ExpectFilesInPlace(const std::vector<std::string>& moreTopLevel = {}) const;
    // Where the uninstall entry's program is: moved into the Windows folder
    // (a whole installation), still in the install folder (one that ended
    // after unpacking it), or nowhere, when there is no entry either.
    enum class Uninstaller { InWindowsFolder, InInstallFolder, Nowhere };
    void ExpectUninstallEntry(Uninstaller where = Uninstaller::InWindowsFolder) const;
    // The program group with its items, and the two links as the options
    // page asked for them: present and reading back, or absent.
    void ExpectGroupAndShortcuts() const;
    std::string DesktopLinkPath() const;
    std::string StartMenuLinkPath() const;
    std::string GroupFolder() const;
    void ExpectProfileItems() const;

    std::vector<std::string> ReadLinesOf(const std::string& path) const;

    InstallFolders folders_;
    std::vector<PayloadMember> members_;
    std::vector<PlacedMember> placed_;
    time_t started_ = 0;
    std::string startRecord_; // where the started programs note their starts
    // Set before StartInstallation: the options page's two shortcut boxes
    // are left ticked, or unticked on the way.
    bool shortcutsTicked_ = true;
};

// An install folder on C: of exactly this many characters, the final
// backslash included.
std::string InstallFolderOfLength(size_t length);

std::string UninstallKey();
// A REG_DWORD value under HKEY_LOCAL_MACHINE; false when it is not one.
bool ReadRegistryNumber(const std::string& key, const char* name, DWORD& number);
// Text whose paragraphs are joined by two line feeds, as the log shows it:
// one line per paragraph with an empty line between them.
std::vector<ExpectedLine> LogLinesOf(const std::string& text);

extern const char kFolderNotCreatedText[];
extern const char kFilesNotMovedText[];
extern const char kNoTempFileText[];
extern const char kExtractionFailedText[];
std::string DamagedPayloadText();
