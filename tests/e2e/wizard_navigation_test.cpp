// The wizard before installation, driven as a person would: Next and Previous
// through the first pages with the buttons each page must show, the agreement
// box holding Next back, Quit from every page, the command-line switch, and
// the end before the wizard shows when the agreement is missing. The keys are
// the keyboard walk's (keyboard_walk_test.cpp).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "resources/resource_ids.h"
#include "scenario_support.h"

namespace {

// Where the agreement resource is described in an installer's bytes: the ID
// of its entry in the RCDATA directory and the size in its data entry.
struct AgreementEntry {
    size_t idField = 0;
    size_t sizeField = 0;
};

// The structure at an offset of the bytes; false when it runs past their end.
template <typename T> bool ReadAt(const std::string& bytes, size_t at, T& value) {
    if (at > bytes.size() || bytes.size() - at < sizeof value) return false;
    std::memcpy(&value, bytes.data() + at, sizeof value);
    return true;
}

void WriteAt(std::string& bytes, size_t at, DWORD value) {
    std::memcpy(&bytes[at], &value, sizeof value);
}

// Walks the executable's resource tree: type RT_RCDATA, name 4001, first language.
bool FindAgreementEntry(const std::string& exe, AgreementEntry& found) {
    IMAGE_DOS_HEADER dos;
    IMAGE_NT_HEADERS32 nt;
    if (!ReadAt(exe, 0, dos) || dos.e_magic != IMAGE_DOS_SIGNATURE ||
        !ReadAt(exe, dos.e_lfanew, nt) || nt.Signature != IMAGE_NT_SIGNATURE)
        return false;
    const DWORD resourceRva =
        nt.OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_RESOURCE].VirtualAddress;
    // The section table follows the optional header, whatever its size.
    size_t at = dos.e_lfanew + offsetof(IMAGE_NT_HEADERS32, OptionalHeader) +
                nt.FileHeader.SizeOfOptionalHeader;
    size_t base = 0; // the resource tree's root, as a file offset
    for (WORD i = 0; i < nt.FileHeader.NumberOfSections; ++i, at += sizeof(IMAGE_SECTION_HEADER)) {
        IMAGE_SECTION_HEADER section;
        if (!ReadAt(exe, at, section)) return false;
        if (resourceRva >= section.VirtualAddress &&
            resourceRva < section.VirtualAddress + section.SizeOfRawData)
            base = resourceRva - section.VirtualAddress + section.PointerToRawData;
    }
    if (base == 0) return false;
    // The entry of one ID in a directory (or its first entry); 0 when it has none.
    auto entryOf = [&](size_t directory, DWORD id, bool first) -> size_t {
        IMAGE_RESOURCE_DIRECTORY header;
        if (directory == 0 || !ReadAt(exe, directory, header)) return 0;
        const size_t count = header.NumberOfNamedEntries + header.NumberOfIdEntries;
        size_t at = directory + sizeof header;
        for (size_t i = 0; i < count; ++i, at += sizeof(IMAGE_RESOURCE_DIRECTORY_ENTRY)) {
            IMAGE_RESOURCE_DIRECTORY_ENTRY entry;
            if (!ReadAt(exe, at, entry)) return 0;
            if (first || entry.Name == id) return at;
        }
        return 0;
    };
    auto below = [&](size_t at) {
        IMAGE_RESOURCE_DIRECTORY_ENTRY entry;
        return ReadAt(exe, at, entry) ? base + entry.OffsetToDirectory : 0;
    };
    const size_t type = entryOf(base, reinterpret_cast<ULONG_PTR>(RT_RCDATA), false);
    if (type == 0) return false;
    const size_t name = entryOf(below(type), IDR_AGREEMENT, false);
    if (name == 0) return false;
    const size_t language = entryOf(below(name), 0, true);
    if (language == 0) return false;
    found.idField = name + offsetof(IMAGE_RESOURCE_DIRECTORY_ENTRY, Name);
    found.sizeField = below(language) + offsetof(IMAGE_RESOURCE_DATA_ENTRY, Size);
    return true;
}

struct ExpectedButtons {
    bool next;
    bool previous;
    bool quit;
};

// Before installation, with the agreement box ticked.
const ExpectedButtons kButtonsBeforeInstall[] = {
    /* welcome */ {true, false, true},
    /* information */ {true, true, true},
    /* install folder */ {true, true, true},
    /* agreement */ {true, true, true},
    /* options */ {true, true, true},
    /* ready */ {true, true, true},
};

class WizardNavigation : public InstallerScenario {
  protected:
    void ExpectPage(int page, const ExpectedButtons& buttons) {
        SCOPED_TRACE("page " + std::to_string(page));
        std::vector<int> expected = kPageControls[page];
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(VisiblePageControls(run_), expected);
        ExpectButton(IDC_NEXT, buttons.next, "Next");
        ExpectButton(IDC_PREVIOUS, buttons.previous, "Previous");
        ExpectButton(IDC_QUIT, buttons.quit, "Quit");
    }
    void ExpectButton(int id, bool enabled, const char* caption) {
        ButtonState state = GetButtonState(run_, id);
        EXPECT_TRUE(state.exists) << "button " << id;
        EXPECT_EQ(state.enabled, enabled) << "button " << id;
        EXPECT_EQ(state.caption, caption) << "button " << id;
    }
    void Previous(int toPage) {
        ASSERT_NO_FATAL_FAILURE(Click(IDC_PREVIOUS));
        ASSERT_TRUE(WaitForPageControls(run_, kPageControls[toPage])) << run_.error;
    }
    void GoToPage(int page) {
        for (int p = kWelcomePage; p < page; ++p) {
            if (p == kAgreementPage && !IsControlChecked(run_, IDC_AGREE)) {
                ASSERT_NO_FATAL_FAILURE(Click(IDC_AGREE));
            }
            ASSERT_NO_FATAL_FAILURE(NextTo(kPageControls[p + 1]));
        }
    }
};

TEST_F(WizardNavigation, NextAndPreviousShowEachPageWithItsButtons) {
    ASSERT_NO_FATAL_FAILURE(Launch());
    for (int page = kWelcomePage; page <= kReadyPage; ++page) {
        if (page == kAgreementPage) {
            ExpectPage(page, {false, true, true});
            ASSERT_NO_FATAL_FAILURE(Click(IDC_AGREE));
        }
        ExpectPage(page, kButtonsBeforeInstall[page]);
        if (page < kReadyPage) {
            ASSERT_NO_FATAL_FAILURE(NextTo(kPageControls[page + 1]));
        }
    }
    for (int page = kReadyPage; page > kWelcomePage; --page) {
        ASSERT_NO_FATAL_FAILURE(Previous(page - 1));
        ExpectPage(page - 1, kButtonsBeforeInstall[page - 1]);
    }
    // Back on the welcome page: Previous cannot be clicked, and the start's
    // notices are not shown a second time.
    EXPECT_FALSE(ClickControl(run_, IDC_PREVIOUS));
    EXPECT_TRUE(SyncWithInstaller(run_)) << run_.error;
    EXPECT_EQ(run_.messages, ExpectedStartupMessages());
    ASSERT_NO_FATAL_FAILURE(Click(IDC_QUIT));
    ExpectEnded();
}

TEST_F(WizardNavigation, AgreementBoxGatesNextAtEveryClickAndKeepsItsState) {
    ASSERT_NO_FATAL_FAILURE(Launch());
    ASSERT_NO_FATAL_FAILURE(GoToPage(kAgreementPage));
    EXPECT_FALSE(IsControlChecked(run_, IDC_AGREE)) << "the box starts unticked";
    EXPECT_FALSE(GetButtonState(run_, IDC_NEXT).enabled);
    EXPECT_FALSE(ClickControl(run_, IDC_NEXT)) << "a disabled Next was clickable";
    EXPECT_EQ(VisiblePageControls(run_).size(), kPageControls[kAgreementPage].size());

    // Each click flips the box, and Next follows it at once.
    for (bool ticked : {true, false, true, false, true}) {
        ASSERT_NO_FATAL_FAILURE(Click(IDC_AGREE));
        EXPECT_EQ(IsControlChecked(run_, IDC_AGREE), ticked);
        EXPECT_EQ(GetButtonState(run_, IDC_NEXT).enabled, ticked);
        EXPECT_TRUE(GetButtonState(run_, IDC_PREVIOUS).enabled);
        EXPECT_TRUE(GetButtonState(run_, IDC_QUIT).enabled);
    }

    // Ticked, away and back in both directions: still ticked, Next enabled.
    ASSERT_NO_FATAL_FAILURE(NextTo(kPageControls[kOptionsPage]));
    ASSERT_NO_FATAL_FAILURE(Previous(kAgreementPage));
    EXPECT_TRUE(IsControlChecked(run_, IDC_AGREE));
    EXPECT_TRUE(GetButtonState(run_, IDC_NEXT).enabled);

    // Unticked, away and back: still unticked, Next disabled again.
    ASSERT_NO_FATAL_FAILURE(Click(IDC_AGREE));
    ASSERT_NO_FATAL_FAILURE(Previous(kInstallFolderPage));
    EXPECT_TRUE(GetButtonState(run_, IDC_NEXT).enabled);
    ASSERT_NO_FATAL_FAILURE(NextTo(kPageControls[kAgreementPage]));
    EXPECT_FALSE(IsControlChecked(run_, IDC_AGREE));
    EXPECT_FALSE(GetButtonState(run_, IDC_NEXT).enabled);
    EXPECT_FALSE(ClickControl(run_, IDC_NEXT));
    EXPECT_EQ(run_.messages, ExpectedStartupMessages());
}

TEST_F(WizardNavigation, QuitOnAnyPageBeforeInstallingEndsAtOnceWithoutAQuestion) {
    for (int page = kWelcomePage; page <= kReadyPage; ++page) {
        SCOPED_TRACE("Quit on page " + std::to_string(page));
        ASSERT_NO_FATAL_FAILURE(Launch());
        ASSERT_NO_FATAL_FAILURE(GoToPage(page));
        const size_t before = run_.messages.size();
        ASSERT_NO_FATAL_FAILURE(Click(IDC_QUIT));
        ASSERT_NO_FATAL_FAILURE(ExpectEnded());
        EXPECT_EQ(run_.messages.size(), before) << "Quit asked or reported something";
        CloseInstaller(run_);
    }
    // Nothing was installed, so there was no folder for a log either.
    EXPECT_FALSE(FolderExists(DefaultInstallFolder()));
}

// The agreement resource must exist and hold at least 16 bytes; otherwise the
// installer counts itself damaged, says so and ends without showing the wizard.
TEST_F(WizardNavigation, AgreementMissingOrTooShortEndsTheInstaller) {
    const std::string damaged =
        "There has been an internal error: this installer has been damaged or tampered with. "
        "Please download a new copy of the installer from " +
        HomePageAddress() + " .";
    std::string original, agreement;
    ASSERT_TRUE(ReadFileBytes(InstallerExePath(), original));
    ASSERT_TRUE(ReadFileBytes(AgreementTextPath(), agreement));
    AgreementEntry entry;
    ASSERT_TRUE(FindAgreementEntry(original, entry));
    DWORD size = 0;
    ASSERT_TRUE(ReadAt(original, entry.sizeField, size));
    ASSERT_EQ(size, agreement.size());
    const struct {
        const char* name;
        uint32_t id;   // of the resource entry: another ID hides the agreement
        uint32_t size; // bytes of the agreement the resource keeps
        bool ends;
    } rows[] = {
        {"missing", IDR_AGREEMENT + 1, static_cast<uint32_t>(agreement.size()), true},
        {"15 bytes", IDR_AGREEMENT, 15, true},
        {"16 bytes", IDR_AGREEMENT, 16, false},
    };
    ASSERT_TRUE(MakeFolders("C:\\robot"));
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        std::string bytes = original;
        WriteAt(bytes, entry.idField, row.id);
        WriteAt(bytes, entry.sizeField, row.size);
        const std::string exe = "C:\\robot\\agreement" + std::to_string(row.id) + "-" +
                                std::to_string(row.size) + ".exe";
        ASSERT_TRUE(WriteFileBytes(exe, bytes));
        ASSERT_TRUE(StartInstaller(run_, exe, "")) << run_.error;
        if (row.ends) {
            ASSERT_NO_FATAL_FAILURE(ExpectEnded(kStartWaitMs));
            std::vector<std::string> expected{damaged};
            for (const std::string& m : ExpectedStartupMessages())
                expected.push_back(m);
            EXPECT_EQ(run_.messages, expected);
        } else {
            ASSERT_TRUE(WaitForWizard(run_)) << run_.error;
            EXPECT_EQ(GetControlText(run_, IDC_AGREEMENT_TEXT), agreement.substr(0, row.size));
            EXPECT_EQ(run_.messages, ExpectedStartupMessages());
            ASSERT_NO_FATAL_FAILURE(Click(IDC_QUIT));
            ASSERT_NO_FATAL_FAILURE(ExpectEnded());
        }
        CloseInstaller(run_);
    }
    EXPECT_FALSE(FolderExists(DefaultInstallFolder()));
}

TEST_F(WizardNavigation, RunsWithAnyCommandLine) {
    // The CD switch is matched anywhere and by case; its effect shows only in
    // the final options, after an installation. Here: every form starts the
    // wizard and Quit still ends it.
    for (const char* arguments : {"/CD", "/cdrom", "a b setup/CDx c"}) {
        SCOPED_TRACE(arguments);
        ASSERT_NO_FATAL_FAILURE(Launch(arguments));
        ASSERT_NO_FATAL_FAILURE(Click(IDC_QUIT));
        ASSERT_NO_FATAL_FAILURE(ExpectEnded());
        CloseInstaller(run_);
    }
}

TEST_F(WizardNavigation, ShellWindowCoversTheScreenAndOwnsTheCentredWizard) {
    ASSERT_NO_FATAL_FAILURE(Launch());
    char klass[64] = "";
    GetClassNameA(run_.shell, klass, sizeof klass);
    EXPECT_STREQ(klass, "BRIGHTMOSSINSTALLER");
    wchar_t title[128] = L"";
    InternalGetWindowText(run_.shell, title, 128);
    EXPECT_STREQ(title, L"Install Tessarine by Brightmoss");
    EXPECT_EQ(GetClassLongW(run_.shell, GCL_STYLE),
              static_cast<DWORD>(CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS));
    const LONG style = GetWindowLongW(run_.shell, GWL_STYLE);
    EXPECT_EQ(style & (WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME),
              WS_CAPTION | WS_SYSMENU);
    EXPECT_TRUE(IsWindowVisible(run_.shell));
    // The owner of a modal dialog cannot be used while it runs.
    EXPECT_FALSE(IsWindowEnabled(run_.shell));

    const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    RECT shell;
    GetWindowRect(run_.shell, &shell);
    EXPECT_EQ(shell.left, 0);
    EXPECT_EQ(shell.top, 0);
    EXPECT_EQ(shell.right, screenWidth);
    EXPECT_EQ(shell.bottom, screenHeight);

    EXPECT_EQ(GetWindow(run_.wizard, GW_OWNER), run_.shell);
    RECT wizard;
    GetWindowRect(run_.wizard, &wizard);
    EXPECT_EQ(wizard.left, (screenWidth - (wizard.right - wizard.left)) / 2);
    EXPECT_EQ(wizard.top, (screenHeight - (wizard.bottom - wizard.top)) / 2);
    ASSERT_NO_FATAL_FAILURE(Click(IDC_QUIT));
    ExpectEnded();
}

} // namespace
