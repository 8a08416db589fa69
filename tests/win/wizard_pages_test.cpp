// The real wizard dialog, built in this process from the installer's own
// resources: the copied page controls, their texts and defaults, the frame's
// drawing and the commands that reach the dialog.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "config/path_macros_win.h"
#include "config/product_definition.h"
#include "install/wide_text_win.h"
#include "install_test_support.h"
#include "resources/resource_ids.h"
#include "shell/app_state_win.h"
#include "tests/support/window_text_win.h"
#include "wizard/agreement_win.h"
#include "wizard/build_age.h"
#include "wizard/dialog_template.h"
#include "wizard/page_build_win.h"
#include "wizard/page_texts.h"
#include "wizard/wizard_dialog_win.h"

namespace {

using test_files::TempFolder;

// A control's text as UTF-8, read as the system holds it.
std::string TextOf(HWND window) { return WindowText(window); }

// The wizard dialog opened modeless, owned by a stand-in for the shell window.
struct Wizard {
    // First, so that it answers the staleness notice that opening shows.
    install_test::MessageBoxCatcher boxes;
    HWND owner = nullptr;
    HWND dialog = nullptr;
    std::string proposedPath; // what the install-folder page first showed

    Wizard() {
        g_instance = GetModuleHandleA(nullptr);
        owner = CreateWindowExA(0, "STATIC", "shell", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                g_instance, nullptr);
        // A wide dialog, as the installer opens it.
        dialog = CreateDialogParamW(g_instance, MAKEINTRESOURCEW(IDD_WIZARD), owner,
                                    WizardDialogProc, 0);
        // Nothing the tests do may leave files in the real install folder.
        if (dialog) {
            proposedPath = TextOf(GetDlgItem(dialog, IDC_INSTALL_PATH));
            SetDlgItemTextW(dialog, IDC_INSTALL_PATH, Wide(TempFolder()).c_str());
        }
    }
    ~Wizard() {
        if (dialog) DestroyWindow(dialog);
        DestroyWindow(owner);
        MSG m;
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
        }
    }
    HWND Item(int id) const { return GetDlgItem(dialog, id); }
    bool Shown(int id) const { return (GetWindowLongA(Item(id), GWL_STYLE) & WS_VISIBLE) != 0; }
    bool Enabled(int id) const { return IsWindowEnabled(Item(id)) != 0; }
    void Command(int id, HWND from = nullptr) {
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                     reinterpret_cast<LPARAM>(from));
    }
    void Click(int id) { SendMessageA(Item(id), BM_CLICK, 0, 0); }
    std::set<int> ShownPageControls() const {
        std::set<int> ids;
        for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
            const int id = GetDlgCtrlID(c);
            if (id >= FIRST_PAGE_CONTROL_ID && (GetWindowLongA(c, GWL_STYLE) & WS_VISIBLE))
                ids.insert(id);
        }
        return ids;
    }
    // Pixel rectangle of a control in the dialog's client area.
    RECT Placement(int id) const {
        RECT r;
        GetWindowRect(Item(id), &r);
        MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
        return r;
    }
    RECT FromDialogUnits(int x, int y, int w, int h) const {
        RECT r = {x, y, x + w, y + h};
        MapDialogRect(dialog, &r);
        return r;
    }
    // The first posted WM_COMMAND for the stand-in shell window, or 0.
    int PostedShellCommand() const {
        MSG m;
        if (PeekMessageA(&m, owner, WM_COMMAND, WM_COMMAND, PM_REMOVE)) return LOWORD(m.wParam);
        return 0;
    }
};

// The control records of a dialog template resource, as the resource compiler
// wrote them, by control ID.
std::vector<DialogTemplateControl> TemplateControls(int templateId) {
    std::vector<DialogTemplateControl> controls;
    HRSRC found = FindResourceA(g_instance, MAKEINTRESOURCEA(templateId), RT_DIALOG);
    if (found != nullptr)
        ReadDialogTemplateControls(
            static_cast<const unsigned char*>(LockResource(LoadResource(g_instance, found))),
            SizeofResource(g_instance, found), controls);
    return controls;
}

const DialogTemplateControl* FindTemplateControl(int id) {
    static std::vector<DialogTemplateControl> all;
    if (all.empty()) {
        all = TemplateControls(IDD_WIZARD);
        for (const WizardPage& page : kWizardPages)
            for (const DialogTemplateControl& c : TemplateControls(page.templateId))
                all.push_back(c);
    }
    for (const DialogTemplateControl& c : all)
        if (c.id == id) return &c;
    return nullptr;
}

// The template record of a control: exactly the styles given, no extended
// style, the position and size in dialog units.
void ExpectTemplateRecord(int id, DWORD style, int x, int y, int w, int h) {
    const DialogTemplateControl* c = FindTemplateControl(id);
    ASSERT_NE(c, nullptr) << "control " << id << " is in no template";
    EXPECT_EQ(c->style, style | WS_CHILD | WS_VISIBLE) << "control " << id;
    EXPECT_EQ(c->exStyle, 0u) << "control " << id;
    EXPECT_EQ(c->x, x) << "control " << id;
    EXPECT_EQ(c->y, y) << "control " << id;
    EXPECT_EQ(c->width, w) << "control " << id;
    EXPECT_EQ(c->height, h) << "control " << id;
}

std::string ClassOf(HWND window) {
    char name[64] = "";
    GetClassNameA(window, name, sizeof name);
    return name;
}

} // namespace

TEST(WizardPages, FrameControlsAndSideBitmapSize) {
    Wizard w;
    ASSERT_NE(w.dialog, nullptr);
    const DWORD ownerDrawn = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW | BS_CENTER;
    const struct {
        int id;
        DWORD style;   // as laid out in the frame template
        DWORD runtime; // set by the wizard: Previous is disabled on the welcome page
        const char* caption;
        int x, y, w, h;
    } rows[] = {
        {IDC_SIDE_BITMAP, ownerDrawn | WS_DISABLED, 0, "", 0, 0, 20, 14},
        {IDC_BUTTON_STRIP, ownerDrawn | WS_DISABLED, 0, "", 0, 196, 360, 17},
        {IDC_NEXT, ownerDrawn, 0, "Next", 302, 199, 50, 12},
        {IDC_PREVIOUS, ownerDrawn, WS_DISABLED, "Previous", 250, 199, 50, 12},
        {IDC_QUIT, ownerDrawn, 0, "Quit", 8, 199, 50, 12},
    };
    for (const auto& row : rows) {
        ASSERT_NE(w.Item(row.id), nullptr) << row.id;
        EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(w.Item(row.id), GWL_STYLE)),
                  row.style | row.runtime)
            << row.id;
        EXPECT_EQ(TextOf(w.Item(row.id)), row.caption);
        ExpectTemplateRecord(row.id, row.style, row.x, row.y, row.w, row.h);
    }
    const RECT side = w.Placement(IDC_SIDE_BITMAP);
    EXPECT_EQ(side.left, 0);
    EXPECT_EQ(side.top, 0);
    EXPECT_EQ(side.right, 80);
    EXPECT_EQ(side.bottom, 413);
    const RECT strip = w.Placement(IDC_BUTTON_STRIP);
    const RECT strip_expected = w.FromDialogUnits(0, 196, 360, 17);
    EXPECT_TRUE(EqualRect(&strip, &strip_expected));
}

static INT_PTR CALLBACK IgnoreEverything(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

// The frame and every page template share style, size and font; only then does
// a copied control keep the pixel place its template gives it.
TEST(WizardPages, FrameAndPageTemplatesShareStyleSizeAndFont) {
    g_instance = GetModuleHandleA(nullptr);
    std::vector<int> templates = {IDD_WIZARD};
    for (const WizardPage& page : kWizardPages)
        templates.push_back(page.templateId);
    const DWORD kinds = WS_POPUP | WS_CHILD | WS_CAPTION | WS_BORDER | WS_THICKFRAME | WS_SYSMENU |
                        DS_SETFONT | DS_3DLOOK | DS_MODALFRAME | DS_CENTER;
    HDC screen = GetDC(nullptr);
    const int nine = -MulDiv(9, GetDeviceCaps(screen, LOGPIXELSY), 72);
    ReleaseDC(nullptr, screen);
    for (int id : templates) {
        HWND d = CreateDialogParamA(g_instance, MAKEINTRESOURCEA(id), nullptr, IgnoreEverything, 0);
        ASSERT_NE(d, nullptr) << id;
        const DWORD style = static_cast<DWORD>(GetWindowLongA(d, GWL_STYLE));
        EXPECT_EQ(style & kinds, static_cast<DWORD>(WS_POPUP | WS_BORDER | DS_SETFONT | DS_3DLOOK))
            << id;
        EXPECT_TRUE(IsWindowVisible(d)) << id; // WS_VISIBLE
        EXPECT_EQ(TextOf(d), "") << id;
        RECT client, expected = {0, 0, 360, 220};
        GetClientRect(d, &client);
        MapDialogRect(d, &expected);
        EXPECT_TRUE(EqualRect(&client, &expected)) << id;
        LOGFONTA font = {};
        ASSERT_NE(GetObjectA(reinterpret_cast<HFONT>(SendMessageA(d, WM_GETFONT, 0, 0)),
                             sizeof font, &font),
                  0)
            << id;
        EXPECT_STREQ(font.lfFaceName, "Arial") << id;
        EXPECT_EQ(font.lfHeight, nine) << id;
        DestroyWindow(d);
    }
}

// Every page control lands where its template puts it, with its class and style.
TEST(WizardPages, ControlsCopiedFromTheTemplates) {
    Wizard w;
    ASSERT_NE(w.dialog, nullptr);
    const DWORD tab = WS_TABSTOP;
    const DWORD check = BS_AUTOCHECKBOX | tab;
    const DWORD pathBox = BS_OWNERDRAW | BS_CENTER | tab | WS_DISABLED;
    const DWORD push = BS_PUSHBUTTON | BS_CENTER | tab;
    const struct {
        int id;
        const char* className;
        DWORD style; // besides WS_CHILD and WS_VISIBLE, as the template gives it
        int x, y, w, h;
    } rows[] = {
        {100, "Static", SS_LEFT, 128, 44, 218, 136},
        {125, "Static", SS_LEFT, 128, 44, 218, 136},
        {101, "Static", SS_LEFT, 76, 36, 220, 8},
        {103, "Button", BS_OWNERDRAW | BS_CENTER | tab, 300, 47, 50, 14},
        {104, "Static", SS_LEFT, 76, 72, 220, 112},
        {102, "Button", pathBox, 76, 48, 220, 11},
        {106, "Edit", ES_MULTILINE | ES_AUTOVSCROLL | ES_READONLY | WS_VSCROLL | WS_BORDER | tab,
         84, 20, 270, 152},
        {105, "Static", SS_LEFT, 84, 6, 270, 8},
        {107, "Button", check, 84, 176, 270, 12},
        {124, "Static", SS_LEFT, 68, 20, 284, 84},
        {120, "Button", check, 68, 112, 284, 12},
        {121, "Button", check, 68, 128, 284, 12},
        {122, "Button", check, 68, 144, 284, 12},
        {128, "Static", SS_LEFT, 128, 36, 224, 48},
        {129, "Button", pathBox, 128, 88, 220, 11},
        {131, "Static", SS_LEFT, 128, 132, 224, 28},
        {133, "ListBox", LBS_NOTIFY | LBS_HASSTRINGS | LBS_NOSEL | WS_VSCROLL | WS_BORDER | tab,
         100, 24, 244, 160},
        {132, "Static", SS_LEFT, 100, 8, 244, 8},
        {134, "Static", SS_LEFT, 128, 88, 224, 72},
        {138, "Static", SS_LEFT, 128, 44, 224, 116},
        {139, "Button", push, 268, 168, 82, 14},
        {140, "Static", SS_LEFT, 128, 8, 224, 152},
        {141, "Button", push, 268, 168, 82, 14},
        {142, "Button", check, 128, 168, 132, 12},
        {135, "Static", SS_LEFT, 128, 56, 224, 112},
    };
    for (const auto& row : rows) {
        HWND control = w.Item(row.id);
        ASSERT_NE(control, nullptr) << row.id;
        ExpectTemplateRecord(row.id, row.style, row.x, row.y, row.w, row.h);
        EXPECT_EQ(ClassOf(control), row.className) << row.id;
        // A copy made by the wide call keeps texts beyond the ANSI code page.
        EXPECT_TRUE(IsWindowUnicode(control)) << row.id;
        // A bordered edit or list gets a sunken client edge in a 3-D dialog, and
        // a list box shows its scroll bar only once its items overflow.
        const bool list = row.id == IDC_PROGRESS_LIST;
        const DWORD hidden = WS_VISIBLE | WS_BORDER | (list ? WS_VSCROLL : 0);
        const DWORD style = static_cast<DWORD>(GetWindowLongA(control, GWL_STYLE)) & ~hidden;
        EXPECT_EQ(style, (row.style & ~hidden) | WS_CHILD) << row.id;
        RECT actual = w.Placement(row.id);
        const RECT expected = w.FromDialogUnits(row.x, row.y, row.w, row.h);
        // A list box trims its height to whole items.
        const LRESULT item = list ? SendMessageA(control, LB_GETITEMHEIGHT, 0, 0) : 0;
        if (list && actual.bottom < expected.bottom && expected.bottom - actual.bottom < item)
            actual.bottom = expected.bottom;
        EXPECT_TRUE(EqualRect(&actual, &expected))
            << row.id << ": " << actual.left << "," << actual.top << " " << actual.right << ","
            << actual.bottom << " instead of " << expected.left << "," << expected.top << " "
            << expected.right << "," << expected.bottom;
        EXPECT_EQ(SendMessageA(control, WM_GETFONT, 0, 0), SendMessageA(w.dialog, WM_GETFONT, 0, 0))
            << row.id;
    }
    // The page controls follow the frame's, in template order.
    int previous = 0;
    std::string order;
    for (HWND c = GetWindow(w.dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
        order += std::to_string(previous = GetDlgCtrlID(c)) + " ";
    EXPECT_EQ(order, "24 20 21 22 23 100 125 101 103 104 102 106 105 107 124 120 121 122 128 129 "
                     "131 133 132 134 138 139 140 141 142 135 ");
}

TEST(WizardPages, ProgressListGetsItsScrollBarWhenFull) {
    Wizard w;
    ASSERT_NE(w.dialog, nullptr);
    HWND list = w.Item(IDC_PROGRESS_LIST);
    for (int i = 0; i < 60; ++i)
        SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Inflating: a line"));
    EXPECT_NE(GetWindowLongA(list, GWL_STYLE) & WS_VSCROLL, 0);
}

TEST(WizardPages, TextsAndDefaults) {
    Wizard w;
    ASSERT_NE(w.dialog, nullptr);
    for (int i = 0; i < kPageTextCount; ++i)
        EXPECT_EQ(TextOf(w.Item(kPageTexts[i].controlId)), kPageTexts[i].text)
            << "control " << kPageTexts[i].controlId;
    EXPECT_EQ(TextOf(w.Item(IDC_FOLDER_LABEL)), "Your software will be installed in:");
    EXPECT_EQ(TextOf(w.Item(IDC_BROWSE)), "Browse...");
    EXPECT_EQ(TextOf(w.Item(IDC_AGREE)), "I have read and agreed to the above license document.");

    const struct {
        int id;
        UINT state;
    } boxes[] = {{IDC_AGREE, BST_UNCHECKED},
                 {IDC_WHATS_NEW, BST_CHECKED},
                 {IDC_START_MENU, BST_CHECKED},
                 {IDC_DESKTOP, BST_CHECKED},
                 {IDC_DONT_ASK_AGAIN, BST_UNCHECKED}};
    for (const auto& box : boxes)
        EXPECT_EQ(IsDlgButtonChecked(w.dialog, box.id), box.state) << box.id;

    // The agreement arrives whole, its code page 1252 bytes as their
    // characters: its resource already has CR LF line ends.
    HRSRC found = FindResourceA(g_instance, MAKEINTRESOURCEA(IDR_AGREEMENT), RT_RCDATA);
    ASSERT_NE(found, nullptr);
    const std::string bytes(static_cast<const char*>(LockResource(LoadResource(g_instance, found))),
                            SizeofResource(g_instance, found));
    ASSERT_GT(bytes.size(), 1000u);
    std::string agreement;
    ASSERT_TRUE(SystemCodePage(1252).ToUtf8(bytes, agreement));
    EXPECT_EQ(TextOf(w.Item(IDC_AGREEMENT_TEXT)), agreement);
}

// The marks the texts hold reach the controls as the characters they were
// in code page 1252: the em dash and the right-pointing guillemet.
TEST(WizardPages, MarksShowAsTheirCharacters) {
    Wizard w;
    ASSERT_NE(w.dialog, nullptr);
    const struct {
        int id;
        wchar_t mark;
        size_t count;
    } rows[] = {
        {IDC_INFORMATION_TEXT, 0x2014, 1},
        {IDC_UPDATER_TEXT, 0x2014, 1},
        {IDC_FINISH_TEXT, 0x00BB, 2},
    };
    for (const auto& row : rows) {
        wchar_t text[2048] = L"";
        GetWindowTextW(w.Item(row.id), text, 2048);
        const std::wstring shown = text;
        size_t marks = 0, high = 0;
        for (wchar_t c : shown) {
            marks += c == row.mark;
            high += c >= 0x80;
        }
        EXPECT_EQ(marks, row.count) << row.id;
        EXPECT_EQ(high, row.count) << row.id << ": another character beyond ASCII";
    }
}

// The default folder, unless an earlier installation stored its own in the profile.
TEST(WizardPages, InstallPathProposed) {
    Wizard w;
    ASSERT_NE(w.dialog, nullptr);
    std::string expected = ExpandPathMacros(w.dialog, kProduct.DefaultInstallPath);
    wchar_t stored[MAX_PATH] = L"";
    GetPrivateProfileStringW(Wide(kProduct.ProfileSection).c_str(),
                             Wide(kProduct.InstallPathKey).c_str(), L"", stored, MAX_PATH,
                             Wide(ExpandPathMacros(w.dialog, kProduct.ProfileFile)).c_str());
    std::string previous = Utf8(stored);
    if (!previous.empty() && previous.back() == '\\') previous.pop_back();
    if (!previous.empty()) expected = previous;
    EXPECT_EQ(w.proposedPath, expected);
}

// The profile as an earlier installation left it: in the ANSI code page, or
// in UTF-16 when it holds a name that code page lacks.
TEST(WizardPages, ReadProfileToControl) {
    HWND window = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
    HWND control = CreateWindowExW(0, L"STATIC", L"", WS_CHILD, 0, 0, 5, 5, window,
                                   reinterpret_cast<HMENU>(IDC_INSTALL_PATH),
                                   GetModuleHandleW(nullptr), nullptr);
    const struct {
        const char* stored; // UTF-8; null: no key at all
        bool wide;          // the file in UTF-16, else in the ANSI code page
        int result;
        const char* shown;
    } rows[] = {
        {nullptr, false, 0, "unchanged"},
        {"", false, 0, "unchanged"},
        {"D:\\Apps\\Tessarine", false, 1, "D:\\Apps\\Tessarine"},
        {"D:\\Apps\\Tessarine\\", false, 1, "D:\\Apps\\Tessarine"},
        {"D:\\Apps\\Tessarine\\\\", false, 1, "D:\\Apps\\Tessarine\\"},
        {"D:\\", false, 1, "D:"},
        {"\\", false, 0, "unchanged"}, // a lone backslash names no folder
        {"D:\\Caf\xC3\xA9\\", false, 1, "D:\\Caf\xC3\xA9"},
        {"D:\\\xD0\x9F\xD1\x80\xD0\xBE\\\xCE\x95\xCE\xBB\\", true, 1,
         "D:\\\xD0\x9F\xD1\x80\xD0\xBE\\\xCE\x95\xCE\xBB"},
        {"D:\\\xE7\xA8\x8B\xE5\xBA\x8F\xF0\xA0\x80\x80\\", true, 1,
         "D:\\\xE7\xA8\x8B\xE5\xBA\x8F\xF0\xA0\x80\x80"},
        {"\\", true, 0, "unchanged"},
    };
    int file = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.stored ? row.stored : "(none)");
        // A file of its own each time: the system may keep the last one read.
        const std::string ini =
            TempFolder() + "wizard_pages_test" + std::to_string(++file) + ".ini";
        std::string text = "[Other]\r\nKey=x\r\n";
        if (row.stored)
            text += std::string("[Tessarine]\r\nApplicationPath=") + row.stored + "\r\n";
        std::string bytes;
        if (row.wide) {
            const std::wstring wide = L"\xFEFF" + Wide(text);
            bytes.assign(reinterpret_cast<const char*>(wide.data()), wide.size() * sizeof(wchar_t));
        } else {
            ASSERT_TRUE(SystemCodePage().FromUtf8(text, bytes));
        }
        ASSERT_TRUE(install_test::WriteFileBytes(ini, bytes));
        SetWindowTextW(control, L"unchanged");
        EXPECT_EQ(ReadProfileToControl(window, IDC_INSTALL_PATH, ini.c_str(), "Tessarine",
                                       "ApplicationPath"),
                  row.result);
        EXPECT_EQ(TextOf(control), row.shown);
        DeleteFileA(ini.c_str());
    }
    DestroyWindow(window);
}

// The chooser's templates, read back as the dialog manager will read them.
TEST(WizardPages, FolderChooserTemplates) {
    g_instance = GetModuleHandleA(nullptr);
    const struct {
        int templateId;
        std::vector<int> ids;
    } rows[] = {
        {IDD_FOLDER_CHOOSER, {IDC_FOLDER_TREE, IDOK, IDCANCEL, IDC_NEW_FOLDER}},
        {IDD_NEW_FOLDER_NAME, {IDC_NEW_FOLDER_PROMPT, IDC_NEW_FOLDER_EDIT, IDOK, IDCANCEL}}};
    for (const auto& row : rows) {
        HRSRC found = FindResourceA(g_instance, MAKEINTRESOURCEA(row.templateId), RT_DIALOG);
        ASSERT_NE(found, nullptr) << row.templateId;
        std::vector<DialogTemplateControl> controls;
        ASSERT_TRUE(ReadDialogTemplateControls(
            static_cast<const unsigned char*>(LockResource(LoadResource(g_instance, found))),
            SizeofResource(g_instance, found), controls));
        std::vector<int> ids;
        for (const DialogTemplateControl& c : controls)
            ids.push_back(c.id);
        EXPECT_EQ(ids, row.ids) << row.templateId;
        for (const DialogTemplateControl& c : controls)
            if (c.id == IDOK || c.id == IDCANCEL || c.id == IDC_NEW_FOLDER) {
                EXPECT_EQ(c.style & BS_TYPEMASK, static_cast<uint32_t>(BS_OWNERDRAW)) << c.id;
            }
    }
}

TEST(WizardPages, LoadResourceText) {
    g_instance = GetModuleHandleA(nullptr);
    char* text = LoadResourceText(IDR_AGREEMENT);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::string(text).compare(0, 36, "TESSARINE END USER LICENSE AGREEMENT"), 0);
    EXPECT_EQ(std::string(text).find("\n\n"), std::string::npos);
    free(text);
    EXPECT_EQ(LoadResourceText(4999), nullptr);
}

TEST(WizardNavigation, StartsOnTheWelcomePage) {
    Wizard w;
    ASSERT_NE(w.dialog, nullptr);
    EXPECT_EQ(w.ShownPageControls(), std::set<int>{IDC_WELCOME_TEXT});
    EXPECT_TRUE(w.Enabled(IDC_NEXT));
    EXPECT_FALSE(w.Enabled(IDC_PREVIOUS));
    EXPECT_TRUE(w.Enabled(IDC_QUIT));
    for (int frame : {IDC_SIDE_BITMAP, IDC_BUTTON_STRIP, IDC_NEXT, IDC_PREVIOUS, IDC_QUIT})
        EXPECT_TRUE(w.Shown(frame)) << frame;
    // Centred on the screen.
    RECT r;
    GetWindowRect(w.dialog, &r);
    EXPECT_EQ(r.left, (GetSystemMetrics(SM_CXSCREEN) - (r.right - r.left)) / 2);
    EXPECT_EQ(r.top, (GetSystemMetrics(SM_CYSCREEN) - (r.bottom - r.top)) / 2);
}

// The build date lies years back: opening shows the notice once, and coming
// back to the welcome page does not show it again.
TEST(WizardNavigation, StalenessNoticeOnceAtTheFirstRefresh) {
    Wizard w;
    ASSERT_NE(w.dialog, nullptr);
    const std::vector<std::string> notice = {StalenessNoticeText(kProduct.HomePageAddress)};
    EXPECT_EQ(w.boxes.Texts(), notice);
    for (int id : {IDC_NEXT, IDC_PREVIOUS, IDC_NEXT, IDC_NEXT, IDC_PREVIOUS, IDC_PREVIOUS})
        w.Click(id);
    EXPECT_EQ(w.ShownPageControls(), std::set<int>{IDC_WELCOME_TEXT});
    Sleep(100); // time for the catcher to see a box, were there one
    EXPECT_EQ(w.boxes.Texts(), notice);
}

TEST(WizardNavigation, StrayCommandsDoNothing) {
    Wizard w;
    ASSERT_NE(w.dialog, nullptr);
    for (int id : {IDOK, 999, IDC_BUTTON_STRIP, IDC_SIDE_BITMAP}) {
        w.Command(id);
        EXPECT_EQ(w.ShownPageControls(), std::set<int>{IDC_WELCOME_TEXT}) << id;
        EXPECT_EQ(w.PostedShellCommand(), 0) << id;
    }
}

// Esc and a request to close the window are a click on Quit: nothing while
// Quit is disabled, the end of the wizard while it is enabled.
TEST(WizardNavigation, EscAndCloseRequestActAsQuit) {
    const struct {
        const char* name;
        UINT message;
        WPARAM wParam;
    } rows[] = {{"Esc", WM_COMMAND, IDCANCEL}, {"close request", WM_CLOSE, 0}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Wizard w;
        ASSERT_NE(w.dialog, nullptr);
        auto send = [&] {
            SendMessageW(w.dialog, row.message, row.wParam, 0);
            // A close request comes back as a posted Esc command.
            MSG m;
            while (PeekMessageW(&m, w.dialog, 0, 0, PM_REMOVE))
                DispatchMessageW(&m);
        };
        EnableWindow(w.Item(IDC_QUIT), FALSE);
        send();
        EXPECT_TRUE(IsWindowVisible(w.dialog));
        EXPECT_EQ(w.PostedShellCommand(), 0);
        EnableWindow(w.Item(IDC_QUIT), TRUE);
        send();
        EXPECT_FALSE(IsWindowVisible(w.dialog));
        EXPECT_EQ(w.PostedShellCommand(), IDC_SHELL_CLOSE);
    }
    DeleteFileA((TempFolder() + kProduct.InstallLogName).c_str());
}

// Keys as the dialog manager gets them from the message loop: the focus on
// each page, Enter on the default button or on the focused one, Space on the
// agreement box, and the guard a click has.
TEST(WizardNavigation, KeysPressTheButtonsAsClicksDo) {
    Wizard w;
    ASSERT_NE(w.dialog, nullptr);
    auto press = [&](WORD key) {
        for (UINT message : {WM_KEYDOWN, WM_KEYUP}) {
            MSG m = {GetFocus() != nullptr ? GetFocus() : w.dialog, message, key, 1, 0, {}};
            if (!IsDialogMessageW(w.dialog, &m)) {
                TranslateMessage(&m);
                DispatchMessageW(&m);
            }
        }
    };
    const struct {
        WORD key;
        int page;  // a control only the page shows afterwards
        int focus; // afterwards
    } steps[] = {
        {VK_RETURN, IDC_INFORMATION_TEXT, IDC_NEXT},
        {VK_RETURN, IDC_FOLDER_TEXT, IDC_NEXT},
        {VK_RETURN, IDC_AGREE, IDC_AGREE}, // Next is disabled: the box takes the focus
        {VK_RETURN, IDC_AGREE, IDC_AGREE}, // and Enter cannot press Next
        {VK_SPACE, IDC_AGREE, IDC_AGREE},  // ticks the box
        {VK_RETURN, IDC_OPTIONS_TEXT, IDC_NEXT},
        {VK_TAB, IDC_OPTIONS_TEXT, IDC_PREVIOUS},
        {VK_RETURN, IDC_AGREE, IDC_PREVIOUS}, // Enter presses the focused button
        {VK_SPACE, IDC_FOLDER_TEXT, IDC_PREVIOUS},
        {VK_RETURN, IDC_INFORMATION_TEXT, IDC_PREVIOUS},
        {VK_RETURN, IDC_WELCOME_TEXT, IDC_NEXT}, // Previous is disabled there
    };
    for (const auto& step : steps) {
        SCOPED_TRACE("key " + std::to_string(step.key) + " to page control " +
                     std::to_string(step.page));
        press(step.key);
        EXPECT_TRUE(w.Shown(step.page));
        EXPECT_EQ(GetDlgCtrlID(GetFocus()), step.focus);
    }
    EXPECT_TRUE(IsDlgButtonChecked(w.dialog, IDC_AGREE));
    EXPECT_EQ(w.PostedShellCommand(), 0);
}

TEST(WizardNavigation, AgreementBoxGatesNextAndKeepsItsState) {
    Wizard w;
    ASSERT_NE(w.dialog, nullptr);
    for (int i = 0; i < 3; ++i)
        w.Click(IDC_NEXT);
    ASSERT_TRUE(w.Shown(IDC_AGREEMENT_TEXT));
    EXPECT_FALSE(w.Enabled(IDC_NEXT));

    // A click that reaches the dialog from a disabled Next is not obeyed.
    w.Command(IDC_NEXT, w.Item(IDC_NEXT));
    EXPECT_TRUE(w.Shown(IDC_AGREEMENT_TEXT));

    for (bool ticked : {true, false, true}) {
        w.Click(IDC_AGREE);
        EXPECT_EQ(w.Enabled(IDC_NEXT), ticked);
    }
    w.Click(IDC_NEXT);
    EXPECT_TRUE(w.Shown(IDC_OPTIONS_TEXT));
    w.Click(IDC_PREVIOUS);
    EXPECT_TRUE(w.Shown(IDC_AGREEMENT_TEXT));
    EXPECT_EQ(IsDlgButtonChecked(w.dialog, IDC_AGREE), static_cast<UINT>(BST_CHECKED));
    EXPECT_TRUE(w.Enabled(IDC_NEXT));
}

TEST(WizardNavigation, ReadyPageShowsThePathWithoutTrailingBackslash) {
    const struct {
        const char* installPath;
        const char* shown;
    } rows[] = {
        {"E:\\Tools\\Tessarine\\", "E:\\Tools\\Tessarine"},
        {"E:\\\xD0\x9F\xD1\x80\xD0\xBE\xD0\xB3\xD1\x80\xD0\xB0\xD0\xBC\xD0\xBC\xD1\x8B "
         "\xCE\x95\xCE\xBB\xCE\xBB\xCE\xB7\xCE\xBD\xCE\xB9\xCE\xBA\xCE\xAC\\",
         "E:\\\xD0\x9F\xD1\x80\xD0\xBE\xD0\xB3\xD1\x80\xD0\xB0\xD0\xBC\xD0\xBC\xD1\x8B "
         "\xCE\x95\xCE\xBB\xCE\xBB\xCE\xB7\xCE\xBD\xCE\xB9\xCE\xBA\xCE\xAC"},
        {"E:\\\xE7\xA8\x8B\xE5\xBA\x8F\xF0\xA0\x80\x80",
         "E:\\\xE7\xA8\x8B\xE5\xBA\x8F\xF0\xA0\x80\x80"},
    };
    for (const auto& row : rows) {
        Wizard w;
        ASSERT_NE(w.dialog, nullptr);
        EXPECT_EQ(TextOf(w.Item(IDC_READY_PATH)), "");
        SetDlgItemTextW(w.dialog, IDC_INSTALL_PATH, Wide(row.installPath).c_str());
        for (int id : {IDC_NEXT, IDC_NEXT, IDC_NEXT, IDC_AGREE, IDC_NEXT, IDC_NEXT})
            w.Click(id);
        ASSERT_TRUE(w.Shown(IDC_READY_PATH));
        EXPECT_EQ(TextOf(w.Item(IDC_READY_PATH)), row.shown);
        SetDlgItemTextW(w.dialog, IDC_INSTALL_PATH, Wide(TempFolder()).c_str());
    }
}

TEST(WizardNavigation, QuitEndsTheWizardAndClosesTheShell) {
    for (int pages = 0; pages <= 5; ++pages) {
        Wizard w;
        ASSERT_NE(w.dialog, nullptr);
        for (int i = 0; i < pages; ++i) {
            if (w.Shown(IDC_AGREE)) w.Click(IDC_AGREE);
            w.Click(IDC_NEXT);
        }
        w.Click(IDC_QUIT);
        EXPECT_FALSE(IsWindowVisible(w.dialog)) << "after " << pages << " pages";
        EXPECT_EQ(w.PostedShellCommand(), IDC_SHELL_CLOSE) << "after " << pages << " pages";
        EXPECT_EQ(w.PostedShellCommand(), 0) << "one close command only";
    }
    DeleteFileA((TempFolder() + kProduct.InstallLogName).c_str());
}

// A click sent from another thread is handled while the dialog loop waits for
// a message; the close command must reach the shell window all the same.
TEST(WizardNavigation, QuitSentFromAnotherThreadStillClosesTheShell) {
    g_instance = GetModuleHandleA(nullptr);
    HWND owner = CreateWindowExA(0, "STATIC", "shell", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                 g_instance, nullptr);
    ASSERT_NE(owner, nullptr);
    install_test::MessageBoxCatcher boxes; // the staleness notice
    bool clicked = false;
    std::thread robot([&] {
        for (int i = 0; i < 500 && !clicked; ++i, Sleep(10)) {
            for (HWND w = FindWindowExA(nullptr, nullptr, "#32770", nullptr); w;
                 w = FindWindowExA(nullptr, w, "#32770", nullptr)) {
                if (GetWindow(w, GW_OWNER) != owner || !IsWindowVisible(w)) continue;
                SendMessageA(GetDlgItem(w, IDC_INSTALL_PATH), WM_SETTEXT, 0,
                             reinterpret_cast<LPARAM>(TempFolder().c_str()));
                SendMessageA(w, WM_COMMAND, IDC_QUIT, 0);
                clicked = true;
                break;
            }
        }
    });
    RunWizard(owner);
    robot.join();
    ASSERT_TRUE(clicked);
    int closes = 0;
    MSG m;
    while (PeekMessageA(&m, owner, WM_COMMAND, WM_COMMAND, PM_REMOVE))
        closes += LOWORD(m.wParam) == IDC_SHELL_CLOSE;
    EXPECT_GE(closes, 1);
    DestroyWindow(owner);
    DeleteFileA((TempFolder() + kProduct.InstallLogName).c_str());
}

// Even a wizard that cannot open ends the application instead of leaving it
// waiting for a close command that never comes.
TEST(WizardNavigation, WizardThatCannotOpenStillClosesTheShell) {
    HWND owner = CreateWindowExA(0, "STATIC", "shell", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                 GetModuleHandleA(nullptr), nullptr);
    g_instance = GetModuleHandleA("kernel32.dll"); // holds no wizard dialog
    RunWizard(owner);
    g_instance = GetModuleHandleA(nullptr);
    MSG m;
    ASSERT_TRUE(PeekMessageA(&m, owner, WM_COMMAND, WM_COMMAND, PM_REMOVE));
    EXPECT_EQ(LOWORD(m.wParam), IDC_SHELL_CLOSE);
    DestroyWindow(owner);
}

namespace {

struct Shot {
    HDC dc;
    HBITMAP bitmap;
    HGDIOBJ previous;
    uint32_t* bits;
    int width, height;
    Shot(int w, int h) : width(w), height(h) {
        BITMAPINFO info = {};
        info.bmiHeader = {sizeof info.bmiHeader, w, -h, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        void* memory;
        dc = CreateCompatibleDC(nullptr);
        bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &memory, nullptr, 0);
        bits = static_cast<uint32_t*>(memory);
        previous = SelectObject(dc, bitmap);
        for (int i = 0; i < w * h; ++i)
            bits[i] = 0x010203;
    }
    ~Shot() {
        SelectObject(dc, previous);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    COLORREF At(int x, int y) const {
        GdiFlush();
        const uint32_t raw = bits[y * width + x];
        return RGB((raw >> 16) & 0xFF, (raw >> 8) & 0xFF, raw & 0xFF);
    }
};

BOOL DrawItem(HWND dialog, int id, HDC dc, RECT rect) {
    DRAWITEMSTRUCT item = {};
    item.CtlType = ODT_BUTTON;
    item.CtlID = static_cast<UINT>(id);
    item.itemAction = ODA_DRAWENTIRE;
    item.hwndItem = GetDlgItem(dialog, id);
    item.hDC = dc;
    item.rcItem = rect;
    return static_cast<BOOL>(WizardDialogProc(dialog, WM_DRAWITEM, static_cast<WPARAM>(id),
                                              reinterpret_cast<LPARAM>(&item)));
}

COLORREF Step(COLORREF from, COLORREF to, int steps, int count) {
    auto c = [&](int a, int b) {
        return static_cast<int>(a + static_cast<double>(b - a) / count * steps);
    };
    return RGB(c(GetRValue(from), GetRValue(to)), c(GetGValue(from), GetGValue(to)),
               c(GetBValue(from), GetBValue(to)));
}

} // namespace

TEST(WizardFrame, NothingIsDrawnBeforeTheDialogIsVisible) {
    Wizard w;
    ASSERT_NE(w.dialog, nullptr);
    ShowWindow(w.dialog, SW_HIDE);
    Shot shot(100, 40);
    for (int id : {IDC_BUTTON_STRIP, IDC_SIDE_BITMAP, IDC_NEXT, IDC_INSTALL_PATH}) {
        EXPECT_FALSE(DrawItem(w.dialog, id, shot.dc, {0, 0, 100, 40})) << id;
        EXPECT_EQ(shot.At(50, 20), RGB(1, 2, 3)) << id;
    }
}

TEST(WizardFrame, ButtonStripHalvesMeetInTheMiddle) {
    Wizard w;
    ASSERT_NE(w.dialog, nullptr);
    ShowWindow(w.dialog, SW_SHOWNA);
    const COLORREF face = GetSysColor(COLOR_BTNFACE), shadow = GetSysColor(COLOR_BTNSHADOW);
    Shot shot(40, 33);
    ASSERT_TRUE(DrawItem(w.dialog, IDC_BUTTON_STRIP, shot.dc, {0, 1, 40, 32})); // 31 rows
    const struct {
        int row;
        COLORREF colour;
    } rows[] = {
        {0, RGB(1, 2, 3)},
        {1, GetSysColor(COLOR_BTNHIGHLIGHT)}, // the top line
        {2, Step(face, shadow, 1, 15)},
        {15, Step(face, shadow, 14, 15)}, // last row of the upper half
        {16, shadow},                     // first of the lower, one row taller
        {30, Step(shadow, face, 14, 16)},
        {31, shadow}, // the bottom line
        {32, RGB(1, 2, 3)},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(shot.At(0, row.row), row.colour) << "row " << row.row;
        EXPECT_EQ(shot.At(39, row.row), row.colour) << "row " << row.row;
    }
}

TEST(WizardFrame, SideBitmapDrawnUnscaledAtTheTopLeft) {
    Wizard w;
    ASSERT_NE(w.dialog, nullptr);
    ShowWindow(w.dialog, SW_SHOWNA);
    Shot shot(90, 420);
    ASSERT_TRUE(DrawItem(w.dialog, IDC_SIDE_BITMAP, shot.dc, {2, 3, 82, 416}));

    // The resource's own pixels: a bottom-up 8-bit bitmap with its palette.
    HRSRC found = FindResourceA(g_instance, MAKEINTRESOURCEA(IDB_SIDE_BITMAP), RT_BITMAP);
    ASSERT_NE(found, nullptr);
    const auto* header =
        static_cast<const BITMAPINFOHEADER*>(LockResource(LoadResource(g_instance, found)));
    ASSERT_EQ(header->biWidth, 80);
    ASSERT_EQ(header->biHeight, 413);
    ASSERT_EQ(header->biBitCount, 8);
    const auto* palette =
        reinterpret_cast<const RGBQUAD*>(reinterpret_cast<const BYTE*>(header) + header->biSize);
    const BYTE* pixels = reinterpret_cast<const BYTE*>(palette + 256);
    for (const POINT& p : {POINT{0, 0}, POINT{79, 0}, POINT{40, 62}, POINT{0, 412}, POINT{79, 412},
                           POINT{33, 200}}) {
        const RGBQUAD q = palette[pixels[(412 - p.y) * 80 + p.x]];
        EXPECT_EQ(shot.At(2 + p.x, 3 + p.y), RGB(q.rgbRed, q.rgbGreen, q.rgbBlue))
            << p.x << "," << p.y;
    }
    EXPECT_EQ(shot.At(1, 100), RGB(1, 2, 3));
    EXPECT_EQ(shot.At(82, 100), RGB(1, 2, 3));
    EXPECT_EQ(shot.At(40, 416), RGB(1, 2, 3));
}
