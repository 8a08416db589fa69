// The finishing actions through the wizard after a real installation: the
// offer pages shown or passed over by the two INI files in both directions,
// Install Freshline with and without the downloader, Subscribe with and
// without a browser, the What's New document with a program for its type,
// the ad viewer, and Don't ask me again left before the finish page.
//
// Every program the installer starts here is the product's own or the
// stand-in started_program.exe, and each notes how it was started. The
// scenario ends each one by its process id, so that a browser or viewer that
// stays open can never hold the suite up.
#include <gtest/gtest.h>

#include "installation_fixture.h"
#include "resources/resource_ids.h"
#include "start_records.h"
#include "started_programs.h"
#include "web_addresses.h"

namespace {

const char kInstallerErrorText[] = "There has been an error running the requested installer.";
const char kSubscriptionFailureText[] =
    "There has been an error accessing the requested document.\n\nPlease point your web browser "
    "to " UPDATE_LIST_PAGE_ADDRESS " to view it.";
const char kFixedBrowser[] = "C:\\Program Files\\Internet Explorer\\IEXPLORE.EXE";
// What an unquoted command line starting "C:\Program Files\..." would start.
const char kProgramFilesDecoy[] = "C:\\Program.exe";
const char kDocumentClass[] = "TessarineTest.Document";
// Long enough for an installer that is free to answer, short enough to wait
// while it must not.
const DWORD kHeldMs = 1500;
const std::string kShowNormal = std::to_string(SW_SHOWNORMAL);
const std::string kShowMaximized = std::to_string(SW_SHOWMAXIMIZED);

std::string Quoted(const std::string& path) { return "\"" + path + "\""; }

bool SetClassesValue(const std::string& key, const std::string& value) {
    return RegSetValueA(HKEY_CLASSES_ROOT, key.c_str(), REG_SZ, value.c_str(),
                        static_cast<DWORD>(value.size())) == ERROR_SUCCESS;
}

// Makes `program` the program that opens files of the type.
bool AssociateFileType(const char* extension, const std::string& program) {
    return SetClassesValue(extension, kDocumentClass) &&
           SetClassesValue(std::string(kDocumentClass) + "\\shell\\open\\command",
                           Quoted(program) + " \"%1\"");
}

class Finishing : public InstallationScenario {
  protected:
    void InstallToUnpackedPage() {
        ASSERT_NO_FATAL_FAILURE(StartInstallation());
        ASSERT_NO_FATAL_FAILURE(AwaitUnpackedPage());
    }
    void PreviousTo(int page) {
        ASSERT_NO_FATAL_FAILURE(Click(IDC_PREVIOUS));
        ASSERT_TRUE(WaitForPageControls(run_, kPageControls[page])) << run_.error;
    }
    // A click that shows a message box: wait until it is answered.
    void ClickForMessage(int id) {
        const size_t before = run_.messages.size();
        ASSERT_NO_FATAL_FAILURE(Click(id));
        ASSERT_TRUE(WaitUntil(
            run_, [&] { return run_.messages.size() > before; }, kDefaultWaitMs, "a message"))
            << run_.error;
    }
    void ExpectPage(int page) {
        EXPECT_TRUE(WaitForPageControls(run_, kPageControls[page], 0)) << run_.error;
    }
    void ExpectStart(const StartRecord& start, const std::string& program,
                     const std::string& commandLine, const std::string& show, DWORD priority) {
        EXPECT_TRUE(SamePath(start.program, program)) << start.program;
        EXPECT_EQ(start.commandLine, commandLine);
        EXPECT_EQ(start.show, show) << "show state";
        EXPECT_EQ(start.priority, priority) << "priority class";
    }
    // The installer's thread is held in a wait for a program: it answers nothing.
    void ExpectHeld(const char* what) {
        EXPECT_FALSE(SyncWithInstaller(run_, kHeldMs)) << "went on while " << what << " was open";
        EXPECT_TRUE(IsInstallerRunning(run_));
    }
    // The log's last lines, the final options' lines when Close ran them.
    void ExpectLogEndsWith(const std::vector<ExpectedLine>& expected) {
        const std::vector<std::string> log = ReadLinesOf(folders_.install + "InstallLog.txt");
        ASSERT_GE(log.size(), expected.size());
        EXPECT_TRUE(LinesMatch(log, log.size() - expected.size(), expected));
    }
    std::string UpdaterProfile() const { return folders_.windows + "vornupdt.ini"; }
    std::string UpdateListProfile() const { return folders_.windows + "BrightmossUpdateList.INI"; }
};

TEST_F(Finishing, OfferPagesFollowTheUpdaterAndUpdateListFiles) {
    const struct {
        const char* name;
        const char* applicationPath; // null: no updater INI file
        const char* listSwitch;      // null: no update-list INI file
        bool updaterShown;
        bool subscriptionShown;
    } rows[] = {
        {"a path of five characters, a switch that is no number", "C:\\ab", "x1", true, true},
        {"a path of six characters, the switch 1", "C:\\abc", "1", false, false},
        {"no updater file, the switch 10", nullptr, "10", true, false},
        {"a long path, no update-list file", "C:\\Program Files\\Freshline\\freshline.exe", nullptr,
         false, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        DeleteFileA(UpdaterProfile().c_str());
        DeleteFileA(UpdateListProfile().c_str());
        if (row.applicationPath) {
            ASSERT_TRUE(WritePrivateProfileStringA("FRESHLINE", "ApplicationPath",
                                                   row.applicationPath, UpdaterProfile().c_str()));
        }
        if (row.listSwitch) {
            ASSERT_TRUE(WritePrivateProfileStringA("UpdateList", "SupressUpdateListMessage",
                                                   row.listSwitch, UpdateListProfile().c_str()));
        }
        ASSERT_NO_FATAL_FAILURE(InstallToUnpackedPage());
        std::vector<int> offers;
        if (row.updaterShown) offers.push_back(kUpdaterOfferPage);
        if (row.subscriptionShown) offers.push_back(kSubscriptionPage);
        // Forward to the last offer shown, back to the unpacked page, and
        // forward again to the finish page.
        for (int page : offers)
            ASSERT_NO_FATAL_FAILURE(NextTo(kPageControls[page]));
        for (size_t i = offers.size(); i-- > 0;)
            ASSERT_NO_FATAL_FAILURE(PreviousTo(i > 0 ? offers[i - 1] : kUnpackedPage));
        for (int page : offers)
            ASSERT_NO_FATAL_FAILURE(NextTo(kPageControls[page]));
        ASSERT_NO_FATAL_FAILURE(NextTo(kPageControls[kFinishPage]));
        EXPECT_FALSE(GetButtonState(run_, IDC_PREVIOUS).enabled);
        ASSERT_NO_FATAL_FAILURE(CloseOnFinishPage());
        CloseInstaller(run_);
        EndStartedPrograms();
        // Both files are only read.
        EXPECT_EQ(ReadIniString(UpdaterProfile(), "FRESHLINE", "ApplicationPath"),
                  row.applicationPath ? row.applicationPath : "");
        EXPECT_EQ(ReadIniString(UpdateListProfile(), "UpdateList", "SupressUpdateListMessage"),
                  row.listSwitch ? row.listSwitch : "");
    }
}

TEST_F(Finishing, InstallFreshlineStartsExactlyTheDownloaderAndThenPassesOverItsPage) {
    ASSERT_NO_FATAL_FAILURE(InstallToUnpackedPage());
    ASSERT_TRUE(PlaceStartedProgram(kProgramFilesDecoy));
    const std::string downloader = folders_.install + "vornfetch.exe";
    const std::string putAway = downloader + ".away";
    ASSERT_TRUE(MoveFileA(downloader.c_str(), putAway.c_str()));
    ASSERT_NO_FATAL_FAILURE(NextTo(kPageControls[kUpdaterOfferPage]));

    // Missing: the message; the page stays and is shown again on the way back.
    ASSERT_NO_FATAL_FAILURE(ClickForMessage(IDC_INSTALL_UPDATER));
    std::vector<std::string> messages = ExpectedStartupMessages();
    messages.push_back(kInstallerErrorText);
    EXPECT_EQ(run_.messages, messages);
    ExpectPage(kUpdaterOfferPage);
    ASSERT_NO_FATAL_FAILURE(NextTo(kPageControls[kSubscriptionPage]));
    ASSERT_NO_FATAL_FAILURE(PreviousTo(kUpdaterOfferPage));
    EXPECT_TRUE(ReadStartRecords(startRecord_).empty()) << "something started in its place";

    // Present: started once, as exactly that program, without a message.
    ASSERT_TRUE(MoveFileA(putAway.c_str(), downloader.c_str()));
    ASSERT_NO_FATAL_FAILURE(Click(IDC_INSTALL_UPDATER));
    StartRecord fetch;
    ASSERT_TRUE(WaitForStart(startRecord_, 0, fetch)) << "the downloader never started";
    ExpectStart(fetch, downloader, Quoted(downloader), kShowNormal, NORMAL_PRIORITY_CLASS);
    EXPECT_EQ(run_.messages, messages);
    // The page stays; from then on Next and Previous pass over it.
    ExpectPage(kUpdaterOfferPage);
    ASSERT_NO_FATAL_FAILURE(NextTo(kPageControls[kSubscriptionPage]));
    ASSERT_NO_FATAL_FAILURE(PreviousTo(kUnpackedPage));
    ASSERT_NO_FATAL_FAILURE(NextTo(kPageControls[kSubscriptionPage]));
    ASSERT_NO_FATAL_FAILURE(NextTo(kPageControls[kFinishPage]));
    EXPECT_EQ(ReadStartRecords(startRecord_).size(), 1u) << "starts before Close";
    EXPECT_TRUE(EndProgram(fetch.process));
    ASSERT_NO_FATAL_FAILURE(CloseOnFinishPage());
}

TEST_F(Finishing, SubscribeWithoutABrowserSaysWhereToGoAndWithOneWaitsForIt) {
    ASSERT_NO_FATAL_FAILURE(InstallToUnpackedPage());
    // Wine's own browser stands at the fixed path, and Wine has no program
    // for the lookup address: without the one there is no browser at all.
    DeleteFileA(kFixedBrowser);
    ASSERT_FALSE(FileExists(kFixedBrowser));
    ASSERT_NO_FATAL_FAILURE(NextTo(kPageControls[kUpdaterOfferPage]));
    ASSERT_NO_FATAL_FAILURE(NextTo(kPageControls[kSubscriptionPage]));
    ASSERT_NO_FATAL_FAILURE(ClickForMessage(IDC_SUBSCRIBE));
    std::vector<std::string> messages = ExpectedStartupMessages();
    messages.push_back(kSubscriptionFailureText);
    EXPECT_EQ(run_.messages, messages);
    ExpectPage(kSubscriptionPage);

    ASSERT_TRUE(PlaceStartedProgram(kFixedBrowser));
    ASSERT_TRUE(PlaceStartedProgram(kProgramFilesDecoy));
    ASSERT_TRUE(ClickControl(run_, IDC_SUBSCRIBE, false)) << run_.error;
    StartRecord browser;
    ASSERT_TRUE(WaitForStart(startRecord_, 0, browser)) << "the browser never started";
    ExpectStart(browser, kFixedBrowser, Quoted(kFixedBrowser) + " " UPDATE_LIST_PAGE_ADDRESS,
                kShowMaximized, NORMAL_PRIORITY_CLASS);
    ExpectHeld("the browser");
    ASSERT_TRUE(EndProgram(browser.process));
    ASSERT_TRUE(SyncWithInstaller(run_)) << run_.error;
    ExpectPage(kSubscriptionPage);
    EXPECT_EQ(run_.messages, messages);
    EXPECT_EQ(ReadStartRecords(startRecord_).size(), 1u) << "starts before Close";

    ASSERT_NO_FATAL_FAILURE(NextTo(kPageControls[kFinishPage]));
    ASSERT_NO_FATAL_FAILURE(CloseOnFinishPage());
    ExpectLogEndsWith(ExpectedFinalOptions());
}

TEST_F(Finishing, WhatsNewOpensWithTheProgramForItsTypeAndTheAdViewerFollows) {
    // A program path with a blank, and what its unquoted form would start.
    const std::string viewer = "C:\\Document Viewer\\viewer.exe";
    ASSERT_TRUE(PlaceStartedProgram(viewer));
    ASSERT_TRUE(PlaceStartedProgram("C:\\Document.exe"));
    ASSERT_TRUE(AssociateFileType(".doc", viewer));
    ASSERT_NO_FATAL_FAILURE(InstallToUnpackedPage());
    ASSERT_NO_FATAL_FAILURE(WalkToFinishPage());
    ASSERT_TRUE(ClickControl(run_, IDC_QUIT, false)) << run_.error;

    StartRecord document;
    ASSERT_TRUE(WaitForStart(startRecord_, 0, document)) << "no program opened the document";
    ExpectStart(document, viewer, Quoted(viewer) + " " + Quoted(folders_.install + "Whatsnew.Doc"),
                kShowMaximized, NORMAL_PRIORITY_CLASS);
    // The final options wait for it: nothing else has started yet.
    ExpectHeld("the document's program");
    EXPECT_EQ(ReadStartRecords(startRecord_).size(), 1u);
    ASSERT_TRUE(EndProgram(document.process));
    ASSERT_NO_FATAL_FAILURE(ExpectEnded(kInstallWaitMs));

    const std::string showcard = folders_.install + "showcard.exe";
    StartRecord card;
    ASSERT_TRUE(WaitForStart(startRecord_, 1, card)) << "the ad viewer never started";
    ExpectStart(card, showcard, Quoted(showcard) + " tsrreg.png", kShowNormal, HIGH_PRIORITY_CLASS);
    EXPECT_TRUE(EndProgram(card.process));
    EXPECT_EQ(ReadStartRecords(startRecord_).size(), 2u);
    EXPECT_EQ(run_.messages, ExpectedStartupMessages());
    ExpectLogEndsWith(ExpectedFinalOptions({.whatsNewDisplayed = true}));
}

TEST_F(Finishing, AdViewerThatIsMissingFailsSilently) {
    ASSERT_NO_FATAL_FAILURE(InstallToUnpackedPage());
    ASSERT_NO_FATAL_FAILURE(WalkToFinishPage());
    ASSERT_TRUE(DeleteFileA((folders_.install + "showcard.exe").c_str()));
    ASSERT_NO_FATAL_FAILURE(CloseOnFinishPage());
    std::vector<std::string> messages = ExpectedStartupMessages();
    for (const std::string& m : ExpectedCloseMessages())
        messages.push_back(m);
    EXPECT_EQ(run_.messages, messages);
    ExpectLogEndsWith(ExpectedFinalOptions());
    EXPECT_TRUE(ReadStartRecords(startRecord_).empty());
}

TEST_F(Finishing, DontAskMeAgainLeftBeforeTheFinishPageWritesNothing) {
    ASSERT_NO_FATAL_FAILURE(InstallToUnpackedPage());
    ASSERT_NO_FATAL_FAILURE(NextTo(kPageControls[kUpdaterOfferPage]));
    ASSERT_NO_FATAL_FAILURE(NextTo(kPageControls[kSubscriptionPage]));
    ASSERT_NO_FATAL_FAILURE(Click(IDC_DONT_ASK_AGAIN));
    // The Quit button is disabled on this page; the wizard's Quit command
    // still comes as a command without a control (an accelerator, say).
    ASSERT_TRUE(PostMessageW(run_.wizard, WM_COMMAND, IDC_QUIT, 0));
    ASSERT_NO_FATAL_FAILURE(ExpectEnded());
    EXPECT_FALSE(FileExists(UpdateListProfile())) << "the switch was written";
    ExpectLogEndsWith(ExpectedSequenceTail());
    EXPECT_TRUE(ReadStartRecords(startRecord_).empty()) << "the final options ran";
}

} // namespace
