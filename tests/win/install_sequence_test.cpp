// The install sequence's message handlers on a stand-in wizard window: the
// unpacker's lines, the fatal failures that end the wizard with everything
// made so far left in place, and the final options.
#include "install/install_sequence_win.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/path_macros_win.h"
#include "config/product_definition.h"
#include "install/install_record_win.h"
#include "install/progress_list_win.h"
#include "install/status_lines.h"
#include "install_test_support.h"
#include "shell/app_state_win.h"

using namespace install_test;

namespace {

using Lines = std::vector<std::string>;

bool PostedClose(HWND shell) {
    MSG message;
    while (PeekMessageA(&message, shell, WM_COMMAND, WM_COMMAND, PM_REMOVE)) {
        if (message.wParam == IDC_SHELL_CLOSE) return true;
    }
    return false;
}

bool IsEnabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != 0; }

// A line "<prefix><24-character time stamp>".
bool IsStampLine(const std::string& line, const std::string& prefix) {
    return line.size() == prefix.size() + 24 && line.compare(0, prefix.size(), prefix) == 0 &&
           line.substr(line.size() - 4).find_first_not_of("0123456789") == std::string::npos;
}

} // namespace

TEST(InstallSequence, UnpackerLinesAreShownAndInflatedMembersRecorded) {
    ScratchFolder folder("tsr_lines");
    WizardWindow wizard(folder.path);
    const std::string record = GetRecordPath(wizard.dialog);
    ASSERT_TRUE(WriteFileBytes(record, ""));
    const char* lines[] = {"Inflating: tsr.exe ", "Extracting HTMLLOGO.GIF", "Can't create x",
                           "  Inflating: Whatsnew.Doc "};
    for (const char* line : lines)
        EXPECT_EQ(RecordUnpackedFile(wizard.dialog, line), 0);
    EXPECT_EQ(wizard.Lines(), (Lines{lines, lines + 4}));
    EXPECT_EQ(ReadFileBytes(record),
              " " + folder.path + "tsr.exe\r\n\r\n " + folder.path + "Whatsnew.Doc\r\n\r\n");
}

TEST(InstallSequence, InstallFolderThatCannotBeCreatedEndsTheWizard) {
    ScratchFolder folder("tsr_badpath");
    ASSERT_TRUE(WriteFileBytes(folder.path + "file", "x"));
    const std::string installPath = folder.path + "file\\Tessarine";
    WizardWindow wizard(installPath);
    MessageBoxCatcher boxes;
    EXPECT_EQ(RunInstallSequence(wizard.dialog), 0);

    EXPECT_EQ(boxes.Texts(), (Lines{kInstallFolderFailureText}));
    EXPECT_EQ(wizard.Lines(), (Lines{kInstallFolderFailureText}));
    EXPECT_TRUE(PostedClose(wizard.shell));
    for (int id : {IDC_NEXT, IDC_PREVIOUS, IDC_QUIT})
        EXPECT_FALSE(IsEnabled(wizard.dialog, id));
    EXPECT_FALSE(Exists(installPath));
}

TEST(InstallSequence, DamagedPayloadEndsTheWizardAndKeepsWhatWasWritten) {
    SavedUninstallKey saved;
    SavedFile uninstaller(ExpandPathMacros(nullptr, "%%WINDOWSFOLDER%%VORNUNIN.EXE"));
    DeleteFileA(uninstaller.path.c_str());
    ScratchFolder folder("tsr_damaged");
    const std::string installPath = folder.path + "Brightmoss\\Tessarine";
    WizardWindow wizard(installPath);
    const HINSTANCE kept = g_instance;
    g_instance = GetModuleHandleA("kernel32.dll"); // a module without the payload
    MessageBoxCatcher boxes;
    EXPECT_EQ(RunInstallSequence(wizard.dialog), 0);
    g_instance = kept;

    const std::string install = installPath + "\\";
    const std::string damaged = std::string("There has been an internal error: this archive in "
                                            "installer has been damaged or tampered with. Please "
                                            "download a new copy of the installer from ") +
                                kProduct.HomePageAddress + " .";
    EXPECT_EQ(boxes.Texts(), (Lines{damaged}));
    const Lines lines = wizard.Lines();
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], "Installation of Tessarine");
    EXPECT_TRUE(IsStampLine(lines[1], "Beginning at ")) << lines[1];
    EXPECT_EQ(lines[2], "Install path: " + install);
    EXPECT_EQ(lines[3],
              std::string("Windows version: ") + ExpandPathMacros(nullptr, "%%WINDOWSVERSION%%"));
    EXPECT_EQ(lines[4], damaged);
    EXPECT_TRUE(PostedClose(wizard.shell));

    // The record, its first entries and the log stay; no uninstaller was
    // unpacked, so no uninstall entry names one.
    const std::string profile = ExpandPathMacros(nullptr, kProduct.ProfileFile);
    const std::string record = ReadFileBytes(install + "INSTALLD.TXT");
    const size_t entries = record.find(" INIFILE:");
    ASSERT_NE(entries, std::string::npos) << record;
    EXPECT_EQ(record.substr(entries), " INIFILE:" + profile + "\r\n INSTALLPATH:" + install +
                                          "\r\n INSTALLD.TXT\r\n APPLICATION:Tessarine\r\n " +
                                          install + "InstallLog.txt\r\n\r\n " + install +
                                          "INSTALLD.TXT\r\n\r\n " + profile + "\r\n\r\n");
    const std::string log = ReadFileBytes(install + "InstallLog.txt");
    EXPECT_EQ(log.substr(log.size() - damaged.size() - 2), damaged + "\r\n");
    EXPECT_FALSE(UninstallKeyExists());
}

TEST(InstallSequence, FinalOptionLines) {
    struct Row {
        const char* name;
        int cdRom;
        bool dontAskAgain;
        Lines middle;
    };
    const Row rows[] = {
        {"CD-ROM installation, prompt disabled",
         1,
         true,
         {"The subscribe prompt for the e-mail update list has been disabled.",
          "Showcard was skipped during a CD-ROM installation."}},
        {"ad viewer shown, box never ticked",
         0,
         false,
         {"Showcard displayed the current registered graphic."}},
    };
    ScratchFolder folder("tsr_final");
    // The prompt switch is written into the prefix's Windows folder.
    SavedFile updateList(ExpandPathMacros(nullptr, kProduct.UpdateListProfileFile));
    for (const Row& row : rows) {
        WizardWindow wizard(folder.path);
        wizard.Check(IDC_DONT_ASK_AGAIN, row.dontAskAgain);
        const int kept = g_cdRomFlag;
        g_cdRomFlag = row.cdRom;
        MessageBoxCatcher boxes;
        EXPECT_EQ(RunFinalOptions(wizard.dialog), 0);
        g_cdRomFlag = kept;

        const Lines lines = wizard.Lines();
        ASSERT_EQ(lines.size(), row.middle.size() + 2) << row.name;
        EXPECT_TRUE(IsStampLine(lines.front(), "Final installation options beginning at "))
            << row.name;
        EXPECT_EQ(Lines(lines.begin() + 1, lines.end() - 1), row.middle) << row.name;
        EXPECT_TRUE(IsStampLine(lines.back(), "Ending at ")) << row.name;
    }
}

TEST(InstallSequence, ProgressLinesScrollIntoViewAndLeaveAHiddenListHidden) {
    WizardWindow wizard("C:\\T\\");
    ShowWindow(wizard.dialog, SW_SHOWNOACTIVATE);
    HWND list = GetDlgItem(wizard.dialog, IDC_PROGRESS_LIST);
    for (int i = 0; i < 40; ++i)
        AddProgressLine(wizard.dialog, ("line " + std::to_string(i)).c_str());
    EXPECT_EQ(SendMessageA(list, LB_GETCOUNT, 0, 0), 40);
    // The newest line is in view.
    RECT client, item;
    GetClientRect(list, &client);
    SendMessageA(list, LB_GETITEMRECT, 39, reinterpret_cast<LPARAM>(&item));
    EXPECT_GE(item.top, client.top);
    EXPECT_LE(item.bottom, client.bottom);
    EXPECT_TRUE(IsWindowVisible(list));

    ShowWindow(list, SW_HIDE);
    AddProgressLine(wizard.dialog, "Final installation options beginning at ...");
    EXPECT_FALSE(IsWindowVisible(list));
    EXPECT_EQ(wizard.Lines().back(), "Final installation options beginning at ...");
}

namespace {

// Counts the paintings of a window, by taking over its window procedure.
struct PaintCounter {
    static int& Count() {
        static int count = 0;
        return count;
    }
    static WNDPROC& Original() {
        static WNDPROC original = nullptr;
        return original;
    }
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_PAINT) ++Count();
        return CallWindowProcW(Original(), window, message, wParam, lParam);
    }
    explicit PaintCounter(HWND window) {
        Count() = 0;
        Original() = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(
            window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&PaintCounter::Procedure)));
    }
};

// The list's clock, moved by the test: a frame is a span of it, whatever the
// machine's load does to the real one.
double g_testSeconds = 0;
double TestClock() { return g_testSeconds; }

struct TestClockInUse {
    TestClockInUse() { SetProgressListClock(TestClock); }
    ~TestClockInUse() { SetProgressListClock(nullptr); }
};

} // namespace

TEST(InstallSequence, ProgressLinesAreDrawnAtMostOncePerFrameAndNoneIsLeftUndrawn) {
    TestClockInUse clock;
    g_testSeconds = 100;
    WizardWindow wizard("C:\\T\\");
    ShowWindow(wizard.dialog, SW_SHOWNOACTIVATE);
    UpdateWindow(wizard.dialog);
    HWND list = GetDlgItem(wizard.dialog, IDC_PROGRESS_LIST);
    PaintCounter paints(list);

    // A burst of lines, one a millisecond: every one is added, in order, but
    // the list is drawn once per 16 ms frame, not once per line.
    for (int i = 0; i < 2000; ++i) {
        AddProgressLine(wizard.dialog, ("line " + std::to_string(i)).c_str());
        g_testSeconds += 0.001;
    }
    const Lines lines = wizard.Lines();
    ASSERT_EQ(lines.size(), 2000u);
    EXPECT_EQ(lines.front(), "line 0");
    EXPECT_EQ(lines.back(), "line 1999");
    // 2000 ms make 125 frames (2000 if drawn per line); a few more for what
    // the window system may paint on its own.
    EXPECT_GE(PaintCounter::Count(), 120);
    EXPECT_LE(PaintCounter::Count(), 135);

    // Lines added within a frame of the last drawing wait for the next tick
    // that comes a frame later; a tick within the frame leaves them.
    FlushProgressList();
    AddProgressLine(wizard.dialog, "line drawn at once");
    const int before = PaintCounter::Count();
    g_testSeconds += 0.005;
    AddProgressLine(wizard.dialog, "Inflating: a long member ");
    AddProgressLine(wizard.dialog, "Inflating: another ");
    g_testSeconds += 0.005;
    TickProgressList();
    EXPECT_EQ(PaintCounter::Count(), before) << "drawn within the frame";
    g_testSeconds += 0.010;
    TickProgressList();
    EXPECT_EQ(PaintCounter::Count(), before + 1) << "the held lines were not drawn";
    // Nothing held back: a flush or a later tick draws nothing more.
    FlushProgressList();
    g_testSeconds += 0.050;
    TickProgressList();
    EXPECT_EQ(PaintCounter::Count(), before + 1);
    // A held line is drawn by the flush at the end of a step.
    AddProgressLine(wizard.dialog, "line drawn at once");
    AddProgressLine(wizard.dialog, "held");
    const int held = PaintCounter::Count();
    FlushProgressList();
    EXPECT_EQ(PaintCounter::Count(), held + 1);
    // And the list shows its newest line.
    RECT client, item;
    GetClientRect(list, &client);
    SendMessageW(list, LB_GETITEMRECT, wizard.Lines().size() - 1, reinterpret_cast<LPARAM>(&item));
    EXPECT_GE(item.top, client.top);
    EXPECT_LE(item.bottom, client.bottom);
}
