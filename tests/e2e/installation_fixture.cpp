/*
 * Drives the installer's wizard from launch to close and compares what it left on the machine with
 * what the payload says it should leave. SetUp reads the payload's members and works out where
 * each belongs. InstallInto may then change the folder, which has to happen before the installer
 * is launched. StartInstallation, AwaitUnpackedPage, WalkToFinishPage and CloseOnFinishPage run in
 * that order, since each expects the page on which the one before it stopped. The checks compare
 * log, record, files, links, registry and profile with values built from members_, placed_,
 * folders_ and shortcutsTicked_, so these must describe the run being checked.
 */
#include "installation_fixture.h"

#include <shlobj.h>

#include <algorithm>
#include <set>

#include "../shell_link_reader.h"
#include "config/product_version.h"
#include "resources/resource_ids.h"

namespace {

// The items of the product's group: the link's name, the file it starts and
// its icon file, under the install folder.
const struct {
    const char* name;
    const char* target;
    const char* icon;
} kGroupItems[] = {
    {"Tessarine", "tsr.exe", "tsr.exe"},
    {"Click Me", "clickme.exe", "clickme.exe"},
    {"Brightmoss Web Page", "kelpweb.exe", "kelpweb.exe"},
    {"Documentation Read Me First", "html\\manual.htm", "document.icn"},
    {"Order Form", "order.doc", "document.icn"},
};

// A zero from the call means failure, for instance because the file does not exist, and MAX_PATH
// or more means the buffer was too small. In both cases the path comes back unchanged, so the
// caller's comparison fails with the path as the link held it.
std::string LongPathOf(const std::string& path) {
    char longPath[MAX_PATH] = "";
    const DWORD length = GetLongPathNameA(path.c_str(), longPath, MAX_PATH);
    return length > 0 && length < MAX_PATH ? longPath : path;
}

// Which of the three buttons are enabled.
struct EnabledButtons {
    // The defaults let a caller name just the enabled buttons: {.next = true} also demands that
    // Previous and Quit are disabled, because ExpectButtons checks the three of them.
    bool next = false;
    bool previous = false;
    bool quit = false;
};

void ExpectButtons(InstallerRun& run, const EnabledButtons& enabled) {
    EXPECT_EQ(GetButtonState(run, IDC_NEXT).enabled, enabled.next) << "Next";
    EXPECT_EQ(GetButtonState(run, IDC_PREVIOUS).enabled, enabled.previous) << "Previous";
    EXPECT_EQ(GetButtonState(run, IDC_QUIT).enabled, enabled.quit) << "Quit";
}

} // namespace

// Compared as a whole with the text the message box shows, so wording, punctuation and line breaks
// count. The two line breaks in a row become an empty line when LogLinesOf splits the text for the
// log.
const char kFolderNotCreatedText[] =
    "There has been an internal error: the installation path you selected could not be "
    "created.\n\nThis may be caused by an invalid install path, or by attempting to install "
    "software when you do not have a sufficient permission level to do so. Please contact your "
    "system administrator to resolve this and run this installer again.";
const char kFilesNotMovedText[] =
    "There has been an internal error: the installer could not move files.\n\nThis may be "
    "caused by an invalid install path, or by attempting to install software when you do not "
    "have a sufficient permission level to do so. Please contact your system administrator to "
    "resolve this and run this installer again.";

// Holds no line break, which is why a test can expect it as one single line of the log without
// going through LogLinesOf.
const char kNoTempFileText[] =
    "There has been an internal error: there is insuffcient space on your primary hard drive or "
    "temporary partition. Please perform a Windows Disk Cleanup operation and run this installer "
    "again.";
const char kExtractionFailedText[] =
    "There has been an internal error: one or more files could not be installed.\n\nThis is "
    "usually caused by an earlier version of the software you're trying to install which is "
    "already running, security applications running on your system preventing the installation "
    "or insufficient space on your destination drive.\n\nPlease check these issues and run this "
    "installer again.";

std::string DamagedPayloadText() {
    return "There has been an internal error: this archive in installer has been damaged or "
           "tampered with. Please download a new copy of the installer from " +
           HomePageAddress() + " .";
}

// The path has no root in it; callers pass HKEY_LOCAL_MACHINE beside it.
std::string UninstallKey() {
    return "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Tessarine";
}

// Returns true just for a value that exists, is a REG_DWORD and has exactly the size of one.
// Otherwise number keeps what the caller put there, so it should be set beforehand.
bool ReadRegistryNumber(const std::string& key, const char* name, DWORD& number) {
    std::string data;
    DWORD type = 0;
    if (!ReadRegistryString(HKEY_LOCAL_MACHINE, key, name, data, &type) || type != REG_DWORD ||
        data.size() != sizeof number)
        return false;
    // Copied by bytes because a string's buffer is not a DWORD object and need not be aligned like
    // one.
    memcpy(&number, data.data(), sizeof number);
    return true;
}

// Cuts at each line break and keeps empty pieces: "a\n\nb" gives "a", "" and "b". An empty text
// gives one empty line, and a text ending in a line break gives an empty last line.
std::vector<ExpectedLine> LogLinesOf(const std::string& text) {
    std::vector<ExpectedLine> lines;
    size_t start = 0;
    for (;;) {
        size_t end = text.find('\n', start);
        // For the last piece end is npos, so the count end - start is far larger than the text;
        // substr cuts it down to what is left. The test for npos comes after the push so that this
        // piece is not lost.
        lines.push_back({text.substr(start, end - start), false});
        if (end == std::string::npos) return lines;
        start = end + 1;
    }
}

void InstallationScenario::SetUp() {
    folders_ = {DefaultInstallFolder(), ConfigFolder(), WindowsFolder()};
    std::string error;
    ASSERT_TRUE(ReadPayloadMembers(PayloadZipPath(), members_, error)) << error;
    // Needs both members_ and folders_, so it comes after they are filled. Whoever changes
    // folders_ later has to place the members again, as InstallInto does.
    placed_ = PlaceMembers(members_, folders_);
    // Taken before the installer starts: it is the earliest time LinesMatch accepts in a time
    // stamp and one of the two days accepted as InstallDate.
    started_ = time(nullptr);
    startRecord_ = UseFreshStartRecord();
}

void InstallationScenario::StartInstallation(const std::string& arguments,
                                             const std::string& exePath) {
    // A fatal assertion leaves just the function it stands in. The wrapper makes this function
    // return too, instead of clicking on in a wizard that is not on the expected page.
    ASSERT_NO_FATAL_FAILURE(Launch(arguments, exePath));
    // Each round leaves one page and waits for the controls of the next, so the last round ends on
    // the ready page. The page constants must therefore be consecutive and index kPageControls.
    for (int page = kWelcomePage; page < kReadyPage; ++page) {
        if (page == kAgreementPage) {
            ASSERT_NO_FATAL_FAILURE(Click(IDC_AGREE));
        }
        // One click on each box has to leave it unticked, which relies on both being ticked when
        // the page opens. Without clicks the shortcuts are made, so shortcutsTicked_ must be set
        // before the walk.
        if (page == kOptionsPage && !shortcutsTicked_) {
            for (int box : {IDC_START_MENU, IDC_DESKTOP}) {
                ASSERT_NO_FATAL_FAILURE(Click(box));
                EXPECT_FALSE(IsControlChecked(run_, box)) << box;
            }
        }
        ASSERT_NO_FATAL_FAILURE(NextTo(kPageControls[page + 1]));
    }
    ASSERT_NO_FATAL_FAILURE(EnterInstallation());
}

void InstallationScenario::EnterInstallation() {
    // The installation answers nothing until it is done: do not wait for the
    // click to be handled, watch the page.
    ASSERT_TRUE(ClickControl(run_, IDC_NEXT, false)) << run_.error;
    // A quick installation may have left the progress page before the first look at it, and the
    // wait would then fail although nothing is wrong. Standing on the unpacked page already is
    // accepted here for that reason.
    ASSERT_TRUE(WaitForPageControls(run_, kPageControls[kProgressPage]) ||
                VisiblePageControls(run_) == kPageControls[kUnpackedPage])
        << run_.error;
}

// For a test that has walked to the ready page itself, perhaps with choices of its own; from there
// the steps are those of InstallByDefault.
void InstallationScenario::InstallFromReadyPage() {
    ASSERT_NO_FATAL_FAILURE(EnterInstallation());
    ASSERT_NO_FATAL_FAILURE(AwaitUnpackedPage());
    ASSERT_NO_FATAL_FAILURE(WalkToFinishPage());
    ASSERT_NO_FATAL_FAILURE(CloseOnFinishPage());
}

void InstallationScenario::AwaitUnpackedPage() {
    // While the sequence runs, all three buttons are disabled.
    bool sawRunning = false;
    // The wait ends on either of two events: the page has changed, or Quit is disabled, which is
    // taken as the sign that the sequence runs. Only the second sets sawRunning, so a page that
    // changes unseen ends the wait at once and is reported below.
    WaitUntil(
        run_,
        [&] {
            if (VisiblePageControls(run_) != kPageControls[kProgressPage]) return true;
            if (!GetButtonState(run_, IDC_QUIT).enabled) {
                sawRunning = true;
                EXPECT_FALSE(GetButtonState(run_, IDC_NEXT).enabled);
                EXPECT_FALSE(GetButtonState(run_, IDC_PREVIOUS).enabled);
                return true;
            }
            return false;
        },
        kInstallWaitMs, "the installation to start");
    EXPECT_TRUE(sawRunning) << "the progress page never showed the running installation";
    ASSERT_TRUE(WaitForPageControls(run_, kPageControls[kUnpackedPage], kInstallWaitMs))
        << run_.error;
    ASSERT_TRUE(SyncWithInstaller(run_)) << run_.error;
    SCOPED_TRACE("unpacked page");
    ExpectButtons(run_, {.next = true});
}

// Enters from the unpacked page and stops on the finish page without closing it. The inner blocks
// limit each SCOPED_TRACE to the checks of its page; without them a failure on the finish page
// would also carry the names of the earlier ones.
void InstallationScenario::WalkToFinishPage(DontAskAgain box) {
    {
        ASSERT_NO_FATAL_FAILURE(NextTo(kPageControls[kUpdaterOfferPage]));
        SCOPED_TRACE("updater-offer page");
        ExpectButtons(run_, {.next = true, .previous = true});
    }
    // Previous reaches back to the unpacked page and no further.
    ASSERT_NO_FATAL_FAILURE(Click(IDC_PREVIOUS));
    ASSERT_TRUE(WaitForPageControls(run_, kPageControls[kUnpackedPage])) << run_.error;
    // The click is expected to be refused, since Previous is disabled on this page, as
    // AwaitUnpackedPage checked on the first visit.
    EXPECT_FALSE(ClickControl(run_, IDC_PREVIOUS)) << "Previous went back past the unpacked page";
    ASSERT_NO_FATAL_FAILURE(NextTo(kPageControls[kUpdaterOfferPage]));
    {
        ASSERT_NO_FATAL_FAILURE(NextTo(kPageControls[kSubscriptionPage]));
        SCOPED_TRACE("subscription page");
        ExpectButtons(run_, {.next = true, .previous = true});
        // The box has to start unticked, otherwise the single click below would clear it instead
        // of ticking it.
        EXPECT_FALSE(IsControlChecked(run_, IDC_DONT_ASK_AGAIN));
        if (box == DontAskAgain::Ticked) {
            ASSERT_NO_FATAL_FAILURE(Click(IDC_DONT_ASK_AGAIN));
            EXPECT_TRUE(IsControlChecked(run_, IDC_DONT_ASK_AGAIN));
        }
    }
    {
        ASSERT_NO_FATAL_FAILURE(NextTo(kPageControls[kFinishPage]));
        SCOPED_TRACE("finish page");
        ExpectButtons(run_, {.quit = true});
        // The finish page reuses the Quit button under another caption, which is why
        // CloseOnFinishPage clicks IDC_QUIT.
        EXPECT_EQ(GetButtonState(run_, IDC_QUIT).caption, "Close");
    }
}

void InstallationScenario::CloseOnFinishPage() {
    ASSERT_NO_FATAL_FAILURE(Click(IDC_QUIT));
    ASSERT_NO_FATAL_FAILURE(ExpectEnded(kInstallWaitMs));
}

void InstallationScenario::InstallByDefault(const std::string& arguments) {
    ASSERT_NO_FATAL_FAILURE(StartInstallation(arguments));
    ASSERT_NO_FATAL_FAILURE(AwaitUnpackedPage());
    ASSERT_NO_FATAL_FAILURE(WalkToFinishPage());
    ASSERT_NO_FATAL_FAILURE(CloseOnFinishPage());
}

// Call it before the installer is started: the folder reaches the installer through the profile,
// as the walk through the pages types none. The folder must end in a backslash, because file names
// are appended to it directly.
void InstallationScenario::InstallInto(const std::string& folder) {
    ASSERT_TRUE(MakeFolders(folders_.config));
    ASSERT_TRUE(WritePrivateProfileStringA("Tessarine", "ApplicationPath", folder.c_str(),
                                           (folders_.config + "vorntsr.ini").c_str()));
    folders_.install = folder;
    // Without this the final paths would still point into the default install folder.
    placed_ = PlaceMembers(members_, folders_);
}

size_t InstallationScenario::LongestPathInTheInstallFolder() const {
    size_t longest = 0;
    for (const PlacedMember& p : PlaceMembers(members_, {"X\\", folders_.config, folders_.windows}))
        if (p.finalPath.compare(0, 2, "X\\") == 0)
            longest = std::max(longest, p.finalPath.size() - 2);
    return longest;
}

// The length includes the closing backslash. Start has 8 characters and end has 11, so a length of
// 255 gets 236 times "x" between them. The length must be at least 20 to leave a name there; below
// 19 the unsigned subtraction wraps round to a huge count.
std::string InstallFolderOfLength(size_t length) {
    const std::string start = "C:\\Long\\", end = "\\Tessarine\\";
    return start + std::string(length - start.size() - end.size(), 'x') + end;
}

std::vector<ExpectedLine> InstallationScenario::ExpectedSequenceTail() const {
    std::vector<ExpectedLine> lines = {
        {"The program group has been created."},
        {"The profile items have been added."},
    };
    // The desktop line comes before the Start menu line. LinesMatch compares by position, so the
    // order here is part of what is checked.
    if (shortcutsTicked_) {
        lines.push_back({"A shortcut has been added to your desktop."});
        lines.push_back({"A shortcut has been added to your Start menu."});
    }
    lines.push_back({"Ending at ", true});
    return lines;
}

std::vector<ExpectedLine>
InstallationScenario::ExpectedFinalOptions(const FinalOptions& options) const {
    std::vector<ExpectedLine> lines = {
        {"Final installation options beginning at ", true},
        // Wine has no program for the document unless a scenario makes one.
        {options.whatsNewDisplayed ? "The What's New document has been displayed."
                                   : "The What's New document could not be displayed."},
    };
    // This line stands between those of the What's New document and the showcard; without the tick
    // the showcard line moves up by one.
    if (options.dontAskAgain)
        lines.push_back({"The subscribe prompt for the e-mail update list has been disabled."});
    lines.push_back({options.cdRom ? "Showcard was skipped during a CD-ROM installation."
                                   : "Showcard displayed the current registered graphic."});
    lines.push_back({"Ending at ", true});
    return lines;
}

std::vector<std::string> InstallationScenario::ExpectedCloseMessages() const {
    // Wine has no program for the What's New document.
    return {"There has been an error displaying the What's New document."};
}

::testing::AssertionResult
InstallationScenario::LinesMatch(const std::vector<std::string>& actual, size_t first,
                                 const std::vector<ExpectedLine>& expected) const {
    // The latest time accepted in a stamp, read after the lines were written. Lines beyond the
    // expected ones are not looked at, so a caller that wants the exact end must compare the sizes
    // as well.
    const time_t now = time(nullptr);
    for (size_t i = 0; i < expected.size(); ++i) {
        const size_t at = first + i;
        if (at >= actual.size())
            return ::testing::AssertionFailure()
                   << "line " << at + 1 << " is missing; expected \"" << expected[i].text << "\"";
        const std::string& line = actual[at];
        const ExpectedLine& want = expected[i];
        // A stamped line must begin with the text, and the rest must be a time between started_
        // and now: for "Ending at " the stamp starts after 10 characters. The comparison comes
        // first because substr would throw on a line shorter than the text.
        const bool ok = want.timeStamp
                            ? line.compare(0, want.text.size(), want.text) == 0 &&
                                  IsTimeStamp(line.substr(want.text.size()), started_, now)
                            : line == want.text;
        if (!ok)
            return ::testing::AssertionFailure()
                   << "line " << at + 1 << " is \"" << line << "\"; expected \"" << want.text
                   << (want.timeStamp ? "<time stamp>" : "") << "\"";
    }
    return ::testing::AssertionSuccess();
}

// Uses EXPECT because ASSERT cannot stand in a function that returns a value. After an unreadable
// file the caller still goes on, and its own comparisons have to cope with few or no lines.
std::vector<std::string> InstallationScenario::ReadLinesOf(const std::string& path) const {
    std::string bytes;
    std::vector<std::string> lines;
    EXPECT_TRUE(ReadFileBytes(path, bytes)) << "cannot read " << path;
    EXPECT_TRUE(SplitCrLfLines(bytes, lines)) << path;
    return lines;
}

// Goes through the record with the index at: first the head, then the moves of entries 1 to
// lastRequiredEntry, then the optional moves, then group and links. A value of 7 means that the
// required moves all ran; 6 describes a run that failed at the uninstaller.
void InstallationScenario::ExpectCompleteRecord(const std::vector<std::string>& record,
                                                std::vector<std::string> optionalMoves,
                                                int lastRequiredEntry) const {
    // The head is built as if the moves had all been made, with a leading ";" on the line of a
    // deflated member that was moved away. With lastRequiredEntry 6, such a line of an entry 7
    // member is expected with a blank in place of the ";".
    std::vector<ExpectedLine> head = ExpectedRecordHead(placed_, folders_);
    // Members of the entries that did not run keep their live lines.
    for (const PlacedMember& p : placed_)
        if (p.relocationEntry > lastRequiredEntry && p.member.deflated)
            for (ExpectedLine& line : head)
                if (line.text == ";" + folders_.install + p.member.name) line.text[0] = ' ';
    // Fatal, because the positions below are counted from the end of the head and mean nothing if
    // it differs.
    ASSERT_TRUE(LinesMatch(record, 0, head));
    size_t at = head.size();
    // Within one entry the files come in the order the system's search finds them.
    for (int entry = 1; entry <= lastRequiredEntry; ++entry) {
        std::vector<std::string> expected = ExpectedRelocationLines(placed_, entry);
        // Checked before the slice is taken, since an iterator past the record's end would be
        // undefined behaviour.
        ASSERT_LE(at + expected.size(), record.size()) << "relocation entry " << entry;
        std::vector<std::string> actual(record.begin() + at, record.begin() + at + expected.size());
        // Sorting both sides frees the order within one entry, while the entries themselves must
        // still follow one another in sequence.
        std::sort(expected.begin(), expected.end());
        std::sort(actual.begin(), actual.end());
        EXPECT_EQ(actual, expected) << "relocation entry " << entry;
        at += expected.size();
    }
    // Then the optional list's moves, also in search order.
    ASSERT_LE(at + optionalMoves.size(), record.size()) << "optional relocation lines";
    std::vector<std::string> moved(record.begin() + at, record.begin() + at + optionalMoves.size());
    std::sort(moved.begin(), moved.end());
    std::sort(optionalMoves.begin(), optionalMoves.end());
    EXPECT_EQ(moved, optionalMoves) << "optional relocation lines";
    at += optionalMoves.size();
    std::vector<std::string> tail;
    // The group and the links come after the last required move, so a run that stopped earlier
    // must have a record that ends with its moves.
    if (lastRequiredEntry == 7) tail.push_back(" GROUPNAME:Tessarine");
    if (shortcutsTicked_ && lastRequiredEntry == 7) {
        for (const std::string& link : {DesktopLinkPath(), StartMenuLinkPath()}) {
            tail.push_back(" LINKPATH:" + link);
            tail.push_back(" LINKDESCRIPTION:Tessarine");
            tail.push_back(" LINKITEMPATH:" + folders_.install + "tsr.exe");
        }
    }
    // Takes the whole rest of the record, so a surplus line at the end fails as well as a missing
    // one.
    std::vector<std::string> actualTail(record.begin() + std::min(at, record.size()), record.end());
    EXPECT_EQ(actualTail, tail) << "the record's last lines";
}

// First checks each member where it should lie now, then compares whole folder listings, which
// also catches files that should not be there. moreTopLevel names files expected in toplevel
// beyond those of the required moves.
void InstallationScenario::ExpectFilesInPlace(const std::vector<std::string>& moreTopLevel) const {
    std::set<std::string> stays = {"InstallLog.txt", "INSTALLD.TXT"};
    std::vector<std::string> html, theme, topLevel = moreTopLevel;
    for (const PlacedMember& p : placed_) {
        SCOPED_TRACE(p.member.name);
        std::string bytes;
        ASSERT_TRUE(ReadFileBytes(p.finalPath, bytes)) << "missing: " << p.finalPath;
        EXPECT_EQ(bytes.size(), p.member.size);
        EXPECT_EQ(Crc32Of(bytes), p.member.crc) << p.finalPath;
        // The member's own date and time, as local time (moves keep it).
        WIN32_FILE_ATTRIBUTE_DATA data;
        ASSERT_TRUE(GetFileAttributesExA(p.finalPath.c_str(), GetFileExInfoStandard, &data));
        FILETIME local;
        WORD date = 0, time = 0;
        // The payload stores DOS date and time in local time with steps of two seconds, so the
        // file's UTC time is converted to that form before comparing.
        FileTimeToLocalFileTime(&data.ftLastWriteTime, &local);
        FileTimeToDosDateTime(&local, &date, &time);
        EXPECT_EQ(date, p.member.dosDate) << p.finalPath;
        EXPECT_EQ(time, p.member.dosTime) << p.finalPath;
        // Sorts the names by destination: 0 was not moved, 5 went to theme, 6 to toplevel, and the
        // default takes entries 1 to 4, which share html. Entry 7 is the uninstaller in the
        // Windows folder, which is not listed; its final path was checked above.
        switch (p.relocationEntry) {
        case 0: stays.insert(p.member.name); break;
        case 5: theme.push_back(p.member.name); break;
        case 6: topLevel.push_back(p.member.name); break;
        case 7: break;
        default: html.push_back(p.member.name); break;
        }
    }
    EXPECT_EQ(FilesIn(folders_.install), std::vector<std::string>(stays.begin(), stays.end()))
        << "what stays in the install folder";
    // The names were gathered in payload order, whereas the listings are compared in sorted order.
    // The set named stays is sorted already.
    std::sort(html.begin(), html.end());
    std::sort(theme.begin(), theme.end());
    std::sort(topLevel.begin(), topLevel.end());
    EXPECT_EQ(FilesIn(folders_.install + "html"), html);
    EXPECT_EQ(FilesIn(folders_.install + "theme"), theme);
    EXPECT_EQ(FilesIn(folders_.config + "Tessarine\\toplevel"), topLevel);
    EXPECT_TRUE(FolderExists(folders_.config + "Tessarine\\cache"));
    EXPECT_TRUE(FilesIn(folders_.config + "Tessarine\\cache").empty());
    EXPECT_TRUE(FolderExists(folders_.config + "Tessarine\\search"));
    EXPECT_TRUE(FilesMatching(TempFolder() + "VORN*.TMP").empty()) << "a temporary file was left";
}

std::string InstallationScenario::DesktopLinkPath() const {
    return ShellFolderPath(CSIDL_DESKTOPDIRECTORY) + "Tessarine.lnk";
}

std::string InstallationScenario::StartMenuLinkPath() const {
    return ShellFolderPath(CSIDL_STARTMENU) + "Tessarine.lnk";
}

// Has no closing backslash, unlike the install folder, so callers add one before a link's name.
std::string InstallationScenario::GroupFolder() const {
    return ShellFolderPath(CSIDL_PROGRAMS) + "Tessarine";
}

void InstallationScenario::ExpectGroupAndShortcuts() const {
    // Wine's shell answers as Program Manager: one link per item.
    std::vector<std::string> names;
    for (const auto& item : kGroupItems) {
        SCOPED_TRACE(item.name);
        const std::string link = GroupFolder() + "\\" + item.name + ".lnk";
        names.push_back(std::string(item.name) + ".lnk");
        const ShellLinkContents contents = ReadShellLink(link);
        EXPECT_TRUE(contents.loaded) << link;
        // The item and its icon were given by their short paths.
        EXPECT_EQ(LongPathOf(contents.path), folders_.install + item.target);
        EXPECT_EQ(LongPathOf(contents.iconPath), folders_.install + item.icon);
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(FilesIn(GroupFolder()), names) << "the group's items";
    for (const std::string& link : {DesktopLinkPath(), StartMenuLinkPath()}) {
        SCOPED_TRACE(link);
        // Links that were unticked must be absent, so a shortcut made against the user's choice is
        // a failure too.
        if (!shortcutsTicked_) {
            EXPECT_FALSE(FileExists(link)) << "a link the options page did not ask for";
            continue;
        }
        const ShellLinkContents contents = ReadShellLink(link);
        ASSERT_TRUE(contents.loaded);
        // Compared without LongPathOf, unlike the group's items: these links have to hold the long
        // path itself.
        EXPECT_EQ(contents.path, folders_.install + "tsr.exe");
        EXPECT_EQ(contents.workingDirectory, folders_.install);
        EXPECT_EQ(contents.description, "Tessarine");
    }
}

void InstallationScenario::ExpectUninstallEntry(Uninstaller where) const {
    // Neither the entry nor a copy in the Windows folder may exist: an entry would offer a removal
    // that cannot be run.
    if (where == Uninstaller::Nowhere) {
        EXPECT_FALSE(RegistryKeyExists(HKEY_LOCAL_MACHINE, UninstallKey()))
            << "an uninstall entry without an uninstaller";
        EXPECT_FALSE(FileExists(folders_.windows + "VORNUNIN.EXE"));
        return;
    }
    std::string data;
    DWORD type = 0;
    ASSERT_TRUE(ReadRegistryString(HKEY_LOCAL_MACHINE, UninstallKey(), "DisplayName", data, &type))
        << "no DisplayName";
    EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
    // The count of 10 takes the nine letters and the literal's own NUL, because the registry data
    // is compared with its terminator.
    EXPECT_EQ(data, std::string("Tessarine", 10)) << "with its terminating NUL";
    ASSERT_TRUE(
        ReadRegistryString(HKEY_LOCAL_MACHINE, UninstallKey(), "UninstallString", data, &type))
        << "no UninstallString";
    EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
    // The record's path unquoted, although it holds a blank; the program's
    // quoted only when it holds one, so that no "C:\Program.exe" runs instead.
    const std::string program = where == Uninstaller::InWindowsFolder
                                    ? folders_.windows + "VORNUNIN.EXE"
                                    : "\"" + folders_.install + "VORNUNIN.EXE\"";
    EXPECT_TRUE(FileExists(where == Uninstaller::InWindowsFolder
                               ? folders_.windows + "VORNUNIN.EXE"
                               : folders_.install + "VORNUNIN.EXE"));
    // The blank divides the program from its argument, the record, which lies in the install
    // folder wherever the uninstaller is.
    const std::string expected = program + " " + folders_.install + "INSTALLD.TXT";
    EXPECT_EQ(data, expected + std::string(1, '\0'));

    // The rest of the entry, beside the two values that the list of
    // installed programs has always read.
    auto dayOf = [](time_t moment) {
        char text[16] = "";
        strftime(text, sizeof text, "%Y%m%d", localtime(&moment));
        return std::string(text);
    };
    const struct {
        const char* name;
        std::string text;
    } texts[] = {
        {"QuietUninstallString", program + " /S " + folders_.install + "INSTALLD.TXT"},
        {"DisplayVersion", PRODUCT_FILE_VERSION_TEXT},
        {"Publisher", "Brightmoss"},
        {"DisplayIcon", folders_.install + "tsr.exe"},
        {"InstallLocation", folders_.install},
        {"URLInfoAbout", HomePageAddress()},
    };
    for (const auto& row : texts) {
        EXPECT_TRUE(ReadRegistryString(HKEY_LOCAL_MACHINE, UninstallKey(), row.name, data, &type) &&
                    type == REG_SZ && data == row.text + std::string(1, '\0'))
            << row.name << ": " << data;
    }
    ASSERT_TRUE(ReadRegistryString(HKEY_LOCAL_MACHINE, UninstallKey(), "InstallDate", data, &type));
    // Two days are accepted because the run may pass midnight between started_ and this check.
    EXPECT_TRUE(type == REG_SZ && (data == dayOf(started_) + std::string(1, '\0') ||
                                   data == dayOf(time(nullptr)) + std::string(1, '\0')))
        << data;
    const struct {
        const char* name;
        DWORD number; // 0: any but 0
    } numbers[] = {
        {"EstimatedSize", 0},
        {"VersionMajor", PRODUCT_VERSION_MAJOR},
        {"VersionMinor", PRODUCT_VERSION_MINOR},
        {"NoModify", 1},
        {"NoRepair", 1},
    };
    for (const auto& row : numbers) {
        // Starts at 0 so that a failed read also fails the comparison below, even where any number
        // but 0 will do.
        DWORD number = 0;
        EXPECT_TRUE(ReadRegistryNumber(UninstallKey(), row.name, number)) << row.name;
        if (row.number != 0)
            EXPECT_EQ(number, row.number) << row.name;
        else
            EXPECT_NE(number, 0u) << row.name;
    }
}

void InstallationScenario::ExpectProfileItems() const {
    const std::string profile = folders_.config + "vorntsr.ini";
    // After InstallInto the profile held this folder before the installer ran, so in that case it
    // is the two values below that show the step was carried out.
    EXPECT_EQ(ReadIniString(profile, "Tessarine", "ApplicationPath"), folders_.install);
    EXPECT_EQ(ReadIniString(profile, "Tessarine", "PatchLevel"), "12");
    EXPECT_EQ(ReadIniString(profile, "Tessarine", "VersionNumber"), "64");
}
